/*
 * Owns the one connection object and lends out its documents; before it exists, both document
 * getters return one shared empty document, so callers always get a reference.
 */
#include "connection/connection_state.h"

#include <memory>

#include "connection/account_store.h"
#include "connection/twitter.h"
#include "data/json_data.h"

namespace {

std::unique_ptr<Twitter> g_currentTwitter;

}  // namespace

Twitter* currentTwitter() {
    return g_currentTwitter.get();
}

Twitter& currentOrNewTwitter() {
    if (!g_currentTwitter) {
        g_currentTwitter = std::make_unique<Twitter>();
    }
    return *g_currentTwitter;
}

namespace {

// Built on first call and kept for the whole process, so references handed out stay valid.
const JSONData& noDocument() {
    static const JSONData empty(kEmptyDocumentText);
    return empty;
}

}  // namespace

const JSONData& currentPageDocument() {
    return g_currentTwitter ? g_currentTwitter->pageDocument() : noDocument();
}

const JSONData& currentUserDocument() {
    return g_currentTwitter ? g_currentTwitter->userDocument() : noDocument();
}

void resetConnectionState() {
    g_currentTwitter.reset();
    resetAccountStore();
}
