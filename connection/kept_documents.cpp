/*
 * Turns the current connection's page and user documents into texts for the kept page and back. It
 * refuses while a load is in flight, because the load's thread replaces those documents.
 */
#include "connection/kept_documents.h"

#include <utility>

#include "connection/background_requests.h"
#include "connection/connection_state.h"
#include "connection/twitter.h"
#include "data/json_data.h"

bool currentDocumentTexts(std::string& pageText, std::string& userText) {
    const Twitter* twitter = currentTwitter();
    // A load in flight replaces the documents on its own thread.
    if (twitter == nullptr || pageLoadInFlight()) {
        return false;
    }
    pageText = twitter->pageDocument().text();
    userText = twitter->userDocument().text();
    // The pair counts as keepable only when both texts are non-empty.
    return !pageText.empty() && !userText.empty();
}

bool adoptKeptDocuments(const std::string& pageText, const std::string& userText) {
    Twitter* twitter = currentTwitter();
    if (twitter == nullptr || pageLoadInFlight()) {
        return false;
    }
    return twitter->adoptDocuments(pageText, userText);
}

std::string keptPageFileName(const std::string& account) {
    return keptPageName(account);
}

bool writeKeptPage(const std::string& fileName, const KeptPage& page) {
    return saveKeptPage(fileName, page);
}

bool takeKeptPage(const std::string& fileName, const std::string& account, KeptPage& page) {
    KeptPage read;
    // The read goes into a local and reaches `page` only after its documents are adopted, so on
    // failure `page` keeps its old value.
    if (!loadKeptPage(fileName, account, read) ||
        !adoptKeptDocuments(read.pageText, read.userText)) {
        return false;
    }
    page = std::move(read);
    return true;
}
