#pragma once

#include <string>

#include "data/kept_page.h"

// The current connection's page and user documents as texts, to keep the page shown, and
// back from such texts at the next start. Input thread only, while no load runs, except
// writeKeptPage.

// False before any account is selected, and while a load is in flight.
bool currentDocumentTexts(std::string& pageText, std::string& userText);
// See Twitter::adoptDocuments; false also before any account is selected and while a load is
// in flight.
bool adoptKeptDocuments(const std::string& pageText, const std::string& userText);

// The kept page's file name for `account`, inside the cache folder (see keptPageName).
std::string keptPageFileName(const std::string& account);
// Writes `page` to `fileName`, replacing it whole (see saveKeptPage). Any thread.
bool writeKeptPage(const std::string& fileName, const KeptPage& page);
// Reads the page kept for `account` from `fileName` and makes its documents the current
// connection's; false, changing nothing, when there is none that is sound or no connection
// can take it.
bool takeKeptPage(const std::string& fileName, const std::string& account, KeptPage& page);
