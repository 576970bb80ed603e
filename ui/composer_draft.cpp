#include "ui/composer_draft.h"

#include <chrono>
#include <string>

#include "connection/account_functions.h"
#include "connection/account_store.h"
#include "files/draft_file.h"
#include "text/charset.h"
#include "toolkit/editor.h"
#include "toolkit/timers.h"
#include "ui/composer.h"
#include "ui/shell.h"

namespace {

// A change is on the disk this long after it was typed, at the latest.
constexpr tk::TimerDuration kSaveDelay = std::chrono::seconds(1);

// What the composer's text belongs to, whether it changed since it was last saved, and the
// timer that saves it.
struct DraftState {
    std::string account;  // "" while no account is selected
    bool unsaved = false;
    tk::TimerId saveTimer = 0;
};

DraftState g_draft;

std::string selectedAccount() {
    char name[256] = {};
    copyUserName(name, sizeof name);
    return name;
}

}  // namespace

void showAccountDraft() {
    tk::Editor* composer = shell().parts.composer;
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
    convertTypedText(text, readDraft(draftFileBeside(accountFileName()), account), true);
    composer->setContents(text);
    g_draft.unsaved = false;
    showCharactersLeft(composerLength(text));
}

void scheduleDraftSave() {
    g_draft.unsaved = true;
    // The first unsaved change starts the timer; later ones ride along, so none waits longer.
    if (!tk::timerPending(g_draft.saveTimer)) {
        g_draft.saveTimer = tk::startTimer(kSaveDelay, saveDraftNow);
    }
}

void saveDraftNow() {
    tk::stopTimer(g_draft.saveTimer);
    tk::Editor* composer = shell().parts.composer;
    if (!g_draft.unsaved || composer == nullptr || g_draft.account.empty()) {
        return;
    }
    std::string utf8;
    convertTypedText(utf8, composer->contents(), false);
    if (writeDraft(draftFileBeside(accountFileName()), g_draft.account, utf8)) {
        g_draft.unsaved = false;
    }
}

void resetDraftState() {
    tk::stopTimer(g_draft.saveTimer);
    g_draft = {};
}
