#include "app/tour.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "connection/page_functions.h"
#include "toolkit/application.h"
#include "toolkit/button_bar.h"
#include "toolkit/editor.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"
#include "ui/handlers.h"
#include "ui/selected_tweet_actions.h"
#include "ui/tweet_selection.h"

namespace {

constexpr const char* kSearchWord = "harbour";
constexpr const char* kTweetText = "Trying Quillon against the local service: hello, harbour!";
constexpr const char* kFallbackUser = "bob";
constexpr const char* kReplyText = "And a reply to it, written with the keyboard.";

// The author of the first tweet shown, as the Info button of its view names them.
std::string firstAuthor() {
    const char* name = getUserScreename(0);
    return name != nullptr && *name != '\0' ? name : kFallbackUser;
}

}  // namespace

Tour::Tour(std::string folder, tk::Application& application, const MainWindowParts& parts)
    : m_folder(std::move(folder)), m_application(application), m_parts(parts) {}

std::unique_ptr<Tour> Tour::schedule(std::string folder, tk::Application& application,
                                     const MainWindowParts& parts) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::unique_ptr<Tour> tour(new Tour(std::move(folder), application, parts));
    Tour& t = *tour;
    using namespace toolbar_button;
    t.step("01-start.png", [] {});
    t.step("02-home.png", [&t] { t.press(kHome); });
    t.step("03-next.png", [&t] { t.press(kNext); });
    t.step("04-user-timeline.png", [&t] { t.showFirstAuthor(); });
    t.step("05-mentions.png", [&t] { t.press(kMentions); });
    t.step("06-tweet-search.png", [&t] {
        t.typeInComposer(kSearchWord);
        t.press(kTweetSearch);
    });
    t.step("07-sent-tweet.png", [&t] {
        t.typeInComposer(kTweetText);
        t.press(kSend);
    });
    t.step("08-home-with-sent-tweet.png", [&t] { t.press(kHome); });
    // The keys' way: the first tweet (the one just sent) selected, liked, and answered.
    t.step("09-liked-and-replying.png", [&t] {
        selectNextTweet();
        toggleLikeOfSelectedTweet();
        replyToSelectedTweet();
        t.typeInComposer(kReplyText);
    });
    t.step("10-reply-sent.png", [&t] { t.press(kSend); });
    t.step("11-home-with-reply.png", [&t] { t.press(kHome); });
    t.step("12-conversation.png", [] {
        selectNextTweet();
        showConversationOfSelectedTweet();
    });
    t.quit();
    return tour;
}

// Each step is one input of its own, and so is each picture: the picture is taken after the
// step's work, deferred calls included, has been done and shown.
void Tour::step(const char* picture, std::function<void()> action) {
    tk::Toolkit::scheduleInput(std::move(action));
    tk::Toolkit::scheduleInput([this, name = std::string(picture)] { takePicture(name); });
}

void Tour::press(int button) {
    m_parts.toolbar->clickButton(button);
}

void Tour::typeInComposer(const char* text) {
    m_parts.composer->selectAll();
    m_parts.composer->type(text);
}

// What the Info button of the first tweet view does.
void Tour::showFirstAuthor() {
    m_author = firstAuthor();
    userButtonHook(m_author.c_str());
}

void Tour::quit() {
    tk::Toolkit::scheduleInput([this] { m_application.pushReturnCode(return_code::kQuit); });
}

void Tour::takePicture(const std::string& name) {
    const std::string path = m_folder + "/" + name;
    if (!m_parts.window->renderToPng(path)) {
        std::fprintf(stderr, "Tour: cannot write %s\n", path.c_str());
    }
}
