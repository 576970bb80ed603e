#include "ui/composer_draft.h"

#include <string>

#include "connection/account_functions.h"
#include "data/draft_file.h"
#include "text/charset.h"
#include "toolkit/editor.h"
#include "ui/composer.h"
#include "ui/shell.h"

namespace {

// What the composer's text belongs to, and whether it changed since it was last saved.
struct DraftState {
    std::string account;  // "" while no account is selected
    bool unsaved = false;
};

DraftState g_draft;

std::string selectedAccount() {
    char name[256] = {};
    copyUserName(name, sizeof name);
    return name;
}

}  // namespace

void showAccountDraft() {
    tk::Editor* composer = shell().composer;
    const std::string account = selectedAccount();
    if (composer == nullptr || account == g_draft.account) {
        return;
    }
    const bool typedWithoutAccount = g_draft.account.empty() && !composer->contents().empty();
    g_draft.account = account;
    if (typedWithoutAccount) {
        g_draft.unsaved = true;
        saveDraftNow();
        return;
    }
    std::string text;
    convertTypedText(text, readDraft(kDraftFileName, account), true);
    composer->setContents(text);
    g_draft.unsaved = false;
    showCharactersLeft(composerLength(text));
}

void scheduleDraftSave() {
    g_draft.unsaved = true;
}

void saveDraftNow() {
    tk::Editor* composer = shell().composer;
    if (!g_draft.unsaved || composer == nullptr || g_draft.account.empty()) {
        return;
    }
    std::string utf8;
    convertTypedText(utf8, composer->contents(), false);
    if (writeDraft(kDraftFileName, g_draft.account, utf8)) {
        g_draft.unsaved = false;
    }
}

void resetDraftState() {
    g_draft = {};
}
