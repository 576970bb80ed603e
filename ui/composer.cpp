#include "ui/composer.h"

#include <string>

#include "connection/action_functions.h"
#include "diag/debug_log.h"
#include "toolkit/editor.h"
#include "ui/reply_mode.h"
#include "ui/shell.h"
#include "ui/view_state.h"

void wireComposer(tk::Editor& composer) {
    composer.setOnChanged([&composer] { textChangedHook(composer); });
}

unsigned composerGaugeValue(unsigned long length) {
    // Written as the original divides: a quarter first, then by 35.
    return static_cast<unsigned>((length * 100 / 4) / 35);
}

void textChangedHook(tk::Editor& composer) {
    debugLog("Main", "Text changed", "", 2);
    const std::string text = composer.contents();
    showProgress(composerGaugeValue(text.size()));
    setLamp(text.size() > kComposerLimit ? LampState::Error : LampState::Ok);
    composer.clearChanged();
}

namespace {

void showSendOutcome(const WriteOutcome& outcome) {
    if (outcome.done) {
        setLamp(LampState::Ok);
        debugLog("Main", "Status updated", "", 0);
        return;
    }
    // The service's own words say why (a duplicate, a tweet answered that is gone).
    std::string error = "Error updating status";
    if (!outcome.serviceMessage.empty()) {
        error += ": " + outcome.serviceMessage;
    }
    debugLog("Main", error, "", 0);
    setLamp(LampState::Error);
}

}  // namespace

void sendHook(tk::Editor& composer) {
    debugLog("Main", "Send pressed", "", 2);
    const std::string text = composer.contents();
    if (text.empty()) {
        return;
    }
    setLamp(LampState::Sending);
    debugLog("Main", "Updating status...", "", 0);
    if (!replyModeActive()) {
        startUpdateStatus(text.c_str(), showSendOutcome);
        return;
    }
    // A reply: once it is posted, the mode ends (unless the user has moved it meanwhile).
    const std::string answered = viewState().replyToId;
    startReply(text.c_str(), answered.c_str(), [answered](const WriteOutcome& outcome) {
        showSendOutcome(outcome);
        if (outcome.done && viewState().replyToId == answered) {
            endReplyMode();
        }
    });
}
