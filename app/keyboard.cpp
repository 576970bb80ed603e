#include "app/keyboard.h"

#include <string_view>

#include "connection/background_requests.h"
#include "diag/debug_log.h"
#include "toolkit/editor.h"
#include "toolkit/key_press.h"
#include "toolkit/window.h"
#include "ui/reply_mode.h"
#include "ui/selected_tweet_actions.h"
#include "ui/shell.h"
#include "ui/timeline_view.h"
#include "ui/tweet_selection.h"

namespace {

using Key = tk::KeyPress::Key;

bool inComposer(const MainWindowParts& parts) {
    return parts.window != nullptr && parts.composer != nullptr &&
           parts.window->activeObject() == parts.composer;
}

// Esc in the composer: the reply is given up and the keys are the timeline's again.
bool leaveComposer(const MainWindowParts& parts) {
    endReplyMode();
    parts.window->setActiveObject(nullptr);
    return true;
}

bool typed(const tk::KeyPress& press, std::string_view character) {
    return press.key == Key::Character && press.text == character;
}

bool scroll(ScrollStep step) {
    scrollTimeline(step);
    return true;
}

bool toComposer(const MainWindowParts& parts) {
    if (parts.window == nullptr || parts.composer == nullptr) {
        return false;
    }
    parts.window->setActiveObject(parts.composer);
    return true;
}

bool reload() {
    debugLog("Main", "Reload pressed", "", 2);
    loadTimeLine(kSamePage);
    return true;
}

}  // namespace

bool handleWindowKey(const tk::KeyPress& press) {
    const MainWindowParts& parts = shell().parts;
    if (inComposer(parts)) {
        return press.key == Key::Escape && leaveComposer(parts);
    }
    // While the account signs in, the keys act on nothing that the sign-in changes.
    if (signInInFlight()) {
        return press.key == Key::Escape && cancelSignIn();
    }
    // Qualified keys belong to the menus and the buttons' shortcut letters.
    if (press.control || press.alt) {
        return false;
    }
    switch (press.key) {
        case Key::Escape:
            return cancelTimelineLoad();
        case Key::Down:
            return selectNextTweet();
        case Key::Up:
            return selectPreviousTweet();
        case Key::PageDown:
            return scroll(ScrollStep::PageDown);
        case Key::PageUp:
            return scroll(ScrollStep::PageUp);
        case Key::Home:
            return scroll(ScrollStep::Top);
        case Key::End:
            return scroll(ScrollStep::End);
        case Key::Return:
            return showAuthorOfSelectedTweet();
        case Key::Delete:
            return deleteSelectedTweet();
        default:
            break;
    }
    if (typed(press, "j")) {
        return selectNextTweet();
    }
    if (typed(press, "k")) {
        return selectPreviousTweet();
    }
    if (typed(press, "r")) {
        return replyToSelectedTweet();
    }
    if (typed(press, "t")) {
        return toggleRetweetOfSelectedTweet();
    }
    if (typed(press, "f")) {
        return toggleLikeOfSelectedTweet();
    }
    if (typed(press, "i")) {
        return showAuthorOfSelectedTweet();
    }
    if (typed(press, "c")) {
        return showConversationOfSelectedTweet();
    }
    if (typed(press, "o")) {
        return openLinkOfSelectedTweet();
    }
    if (typed(press, "n")) {
        return toComposer(parts);
    }
    if (typed(press, ".")) {
        return reload();
    }
    return false;
}

const char* keyboardHelpText() {
    return "Outside the composer (Esc or Tab leaves it):\n"
           "j or Down: select the next tweet\n"
           "k or Up: select the previous tweet\n"
           "Page Down, Page Up, Home, End: scroll the timeline\n"
           "r: reply to the selected tweet\n"
           "t: retweet it, or undo your retweet\n"
           "f: like it, or unlike it\n"
           "i or Return: show its author's tweets\n"
           "c: show its conversation\n"
           "o: open its first link in the browser\n"
           "Delete: delete it (your own tweets)\n"
           "n: write in the composer\n"
           ".: reload the timeline\n"
           "Esc: call a load off\n"
           "Tab: move on to the toolbar's buttons\n"
           "\n"
           "In the composer: Esc leaves it and gives a reply up; Tab moves on.";
}
