#include "ui/composer.h"

#include <optional>
#include <string>

#include "connection/action_functions.h"
#include "diag/debug_log.h"
#include "text/blank_text.h"
#include "text/charset.h"
#include "text/tweet_length.h"
#include "toolkit/colour.h"
#include "toolkit/editor.h"
#include "toolkit/text.h"
#include "ui/composer_draft.h"
#include "ui/reply_mode.h"
#include "ui/shell.h"
#include "ui/view_state.h"

namespace {

std::string utf8Of(const std::string& text) {
    std::string utf8;
    convertString(utf8, text, false);
    return utf8;
}

// Refuses, with the reason on the status line, a text that the service would refuse.
bool refusedBeforeSending(const std::string& text) {
    const std::string reason = sendRefusal(text);
    if (reason.empty()) {
        return false;
    }
    debugLog("Main", reason, "", 0);
    setLamp(LampState::Error);
    return true;
}

// "Error updating status", with the service's own reason after it when it gave one.
std::string updateFailureMessage(const WriteOutcome& outcome) {
    std::string message = "Error updating status";
    if (!outcome.serviceMessage.empty()) {
        std::string shown;
        convertString(shown, outcome.serviceMessage, true);
        message += ": " + shown;
    }
    return message;
}

}  // namespace

void wireComposer(tk::Editor& composer) {
    composer.setOnChanged([&composer] { textChangedHook(composer); });
    showCharactersLeft(composerLength(composer.contents()));
}

std::size_t composerLength(const std::string& text) {
    return weightedTweetLength(utf8Of(text));
}

unsigned composerGaugeValue(std::size_t length) {
    return static_cast<unsigned>(length * 100 / kTweetLengthLimit);
}

void showCharactersLeft(std::size_t length) {
    tk::Text* number = shell().parts.charactersLeft;
    if (number == nullptr) {
        return;
    }
    const bool over = length > kTweetLengthLimit;
    const std::size_t distance = over ? length - kTweetLengthLimit : kTweetLengthLimit - length;
    // Appended rather than prefixed: GCC 12 warns falsely about `"-" + std::string`.
    std::string shown = over ? "-" : "";
    shown += std::to_string(distance);
    number->setContents(shown);
    number->setColour(over ? std::optional<tk::Rgb>(tk::kErrorColour) : std::nullopt);
}

void textChangedHook(tk::Editor& composer) {
    debugLog("Main", "Text changed", "", 2);
    const std::size_t length = composerLength(composer.contents());
    showProgress(composerGaugeValue(length));
    setLamp(length > kTweetLengthLimit ? LampState::Error : LampState::Ok);
    showCharactersLeft(length);
    scheduleDraftSave();
    composer.clearChanged();
}

std::string sendRefusal(const std::string& text) {
    const std::string utf8 = utf8Of(text);
    if (isBlankText(utf8)) {
        return "Nothing to send.";
    }
    const std::size_t length = weightedTweetLength(utf8);
    if (length <= kTweetLengthLimit) {
        return {};
    }
    const std::size_t over = length - kTweetLengthLimit;
    return "The tweet is " + std::to_string(over) + (over == 1 ? " character" : " characters") +
           " too long.";
}

namespace {

void showSendOutcome(const WriteOutcome& outcome) {
    if (outcome.done) {
        setLamp(LampState::Ok);
        debugLog("Main", "Status updated", "", 0);
        return;
    }
    debugLog("Main", updateFailureMessage(outcome), "", 0);
    setLamp(LampState::Error);
}

}  // namespace

void sendHook(tk::Editor& composer) {
    debugLog("Main", "Send pressed", "", 2);
    const std::string text = composer.contents();
    if (text.empty()) {
        return;
    }
    if (refusedBeforeSending(text)) {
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
