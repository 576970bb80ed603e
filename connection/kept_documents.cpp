#include "connection/kept_documents.h"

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
    return !pageText.empty() && !userText.empty();
}

bool adoptKeptDocuments(const std::string& pageText, const std::string& userText) {
    Twitter* twitter = currentTwitter();
    if (twitter == nullptr || pageLoadInFlight()) {
        return false;
    }
    return twitter->adoptDocuments(pageText, userText);
}
