#include "ui/composer.h"

#include <string>

#include "connection/action_functions.h"
#include "diag/debug_log.h"
#include "toolkit/editor.h"
#include "ui/shell.h"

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

void sendHook(tk::Editor& composer) {
    debugLog("Main", "Send pressed", "", 2);
    const std::string text = composer.contents();
    if (text.empty()) {
        return;
    }
    setLamp(LampState::Sending);
    debugLog("Main", "Updating status...", "", 0);
    startUpdateStatus(text.c_str(), [](const WriteOutcome& outcome) {
        if (outcome.done) {
            setLamp(LampState::Ok);
            debugLog("Main", "Status updated", "", 0);
        } else {
            debugLog("Main", "Error updating status", "", 0);
            setLamp(LampState::Error);
        }
    });
}
