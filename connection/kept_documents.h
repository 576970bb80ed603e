#pragma once

#include <string>

// The current connection's page and user documents as texts, to keep the page shown, and
// back from such texts at the next start. Input thread only, while no load runs.

// False before any account is selected, and while a load is in flight.
bool currentDocumentTexts(std::string& pageText, std::string& userText);
// See Twitter::adoptDocuments; false also before any account is selected and while a load is
// in flight.
bool adoptKeptDocuments(const std::string& pageText, const std::string& userText);
