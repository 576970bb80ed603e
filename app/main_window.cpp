#include "app/main_window.h"

#include <string>
#include <vector>

#include "toolkit/button.h"
#include "toolkit/button_bar.h"
#include "toolkit/editor.h"
#include "toolkit/gauge.h"
#include "toolkit/group.h"
#include "toolkit/lamp.h"
#include "toolkit/scroll_area.h"
#include "toolkit/spacer.h"
#include "toolkit/text.h"
#include "toolkit/window.h"

namespace {

constexpr int kComposerRows = 4;
constexpr int kComposerWeight = 15;
constexpr int kTimelineWeight = 100;
constexpr int kGaugeMaximum = 100;

// By image number, which is the id of the button that shows it.
const std::vector<std::string> kToolbarImages = {"Previous.png", "Next.png",      "Home.png",
                                                 "Reload.png",   "Send.png",      "Mentions.png",
                                                 "Search.png",   "SearchUser.png"};

struct ToolbarEntry {
    int id;  // -1: a spacer
    const char* label;
    const char* help;
};

const ToolbarEntry kToolbar[] = {
    {toolbar_button::kSend, "_Send", "Send new tweet. Enter the text above."},
    {toolbar_button::kMentions, "_Mentions", "View tweets mentioning you."},
    {toolbar_button::kHome, "_Home", "Go to first page."},
    {-1, nullptr, nullptr},
    {toolbar_button::kPrevious, "_Pred", "Previous page."},
    {toolbar_button::kNext, "_Next", "Next page."},
    {toolbar_button::kReload, "_Reload", "Reload timeline."},
    {-1, nullptr, nullptr},
    {toolbar_button::kTweetSearch, "_Tweet", "Search for tweets. Enter search phrase above."},
    {toolbar_button::kUserSearch, "_User", "Search for user. Enter search phrase above."},
};

std::vector<tk::Menu> menuStrip() {
    using tk::MenuItem;
    return {
        {"Project",
         {MenuItem{"About", "?", return_code::kAbout},
          MenuItem{"Keyboard", "", return_code::kKeyboard}, MenuItem{"", "", 0, true},
          MenuItem{"Quit", "Q", return_code::kQuit}}},
        {"Settings",
         {MenuItem{"Appearance...", "", return_code::kToolkitSettings},
          MenuItem{"Programs...", "", return_code::kLinkProgram}}},
        {"Users",
         {MenuItem{"Add User", "", return_code::kAddUser},
          MenuItem{"Switch User...", "", return_code::kSwitchUser}}},
    };
}

// "Replying to @name" and Cancel, above the composer while it answers a tweet.
void addReplyBar(tk::Group& root, MainWindowParts& parts) {
    tk::Group& bar = root.addNew<tk::Group>(tk::Orientation::Horizontal);
    bar.setHidden(true);
    parts.replyLine = &bar.addNew<tk::Text>();
    // A screen name is shown as it stands.
    parts.replyLine->setPlain(true);
    parts.replyLine->setWeight(1);
    parts.replyCancel = &bar.addNew<tk::Button>("Cancel");
    parts.replyCancel->setHelp("Give the reply up: the text stays, and Send posts it as a tweet.");
    parts.replyBar = &bar;
}

void addComposerRow(tk::Group& root, const tk::EditorClass& editorClass, MainWindowParts& parts) {
    tk::Group& row = root.addNew<tk::Group>(tk::Orientation::Horizontal);
    row.setWeight(kComposerWeight);
    tk::Editor& composer = row.add(editorClass.create());
    composer.setAccessibleName("New tweet");
    composer.setAccessibleDescription(
        "The text of a new tweet, or the phrase that Tweet and User search for.");
    composer.setRows(kComposerRows);
    composer.setCycleChain(true);
    // A tweet holds no tabs: Tab goes on to the toolbar.
    composer.setTabChangesFocus(true);
    composer.setWeight(1);
    parts.composer = &composer;
    // Filled in by the composer's hook as the user types.
    tk::Text& left = row.addNew<tk::Text>();
    left.setPlain(true);
    left.setHelp("Characters left");
    parts.charactersLeft = &left;
}

void addToolbar(tk::Group& root, const ShellSettings& settings, MainWindowParts& parts) {
    tk::ButtonBar& toolbar = root.addNew<tk::ButtonBar>(tk::Orientation::Horizontal);
    toolbar.setAccessibleName("Toolbar");
    toolbar.setImages(settings.imageFolder, kToolbarImages);
    for (const ToolbarEntry& entry : kToolbar) {
        if (entry.id < 0) {
            toolbar.addSpacer();
            continue;
        }
        tk::BarButton button;
        button.id = entry.id;
        button.image = entry.id;
        button.label = entry.label;
        button.help = entry.help;
        toolbar.addButton(button);
    }
    parts.toolbar = &toolbar;
}

void addTimelineArea(tk::Group& root, const ShellSettings& settings, MainWindowParts& parts) {
    tk::Group& area = root.addNew<tk::Group>(tk::Orientation::Horizontal);
    area.setWeight(kTimelineWeight);
    tk::Group& framed = area.addNew<tk::Group>(tk::Orientation::Horizontal);
    framed.setFrame(tk::Frame::Group);
    framed.setWeight(kTimelineWeight);
    tk::ScrollArea& scroll = framed.addNew<tk::ScrollArea>();
    scroll.setBackground(settings.contentBackground);
    scroll.setWeight(1);
    tk::Group& content = scroll.content();
    content.addNew<tk::Spacer>();
    parts.timelineArea = &scroll;
    parts.content = &content;
}

void addStatusBar(tk::Group& root, MainWindowParts& parts) {
    tk::Group& bar = root.addNew<tk::Group>(tk::Orientation::Horizontal);
    bar.setFrame(tk::Frame::Group);
    parts.lamp = &bar.addNew<tk::Lamp>();
    parts.lamp->setAccessibleName("Connection lamp");
    parts.lamp->setState(tk::Lamp::State::Ok);
    parts.statusLine = &bar.addNew<tk::Text>("   ");
    // Its text is its name for a screen reader: the message it shows.
    parts.statusLine->setAccessibleDescription("Status");
    parts.statusLine->setFrame(tk::Frame::Text);
    // Shown as given: a status message is never read for escapes.
    parts.statusLine->setPlain(true);
    parts.statusLine->setWeight(3);
    parts.gauge = &bar.addNew<tk::Gauge>();
    parts.gauge->setAccessibleName("Progress");
    parts.gauge->setMaximum(kGaugeMaximum);
    parts.gauge->setValue(0);
    parts.gauge->setWeight(1);
}

}  // namespace

std::unique_ptr<tk::Window> buildMainWindow(const tk::EditorClass& editorClass,
                                            const ShellSettings& settings, MainWindowParts& parts) {
    parts = {};
    auto root = std::make_unique<tk::Group>(tk::Orientation::Vertical);
    addReplyBar(*root, parts);
    addComposerRow(*root, editorClass, parts);
    addToolbar(*root, settings, parts);
    addTimelineArea(*root, settings, parts);
    addStatusBar(*root, parts);

    auto window = std::make_unique<tk::Window>();
    window->setMenus(menuStrip());
    window->setIdentifier(kMainWindowId);
    window->setRoot(std::move(root));
    parts.window = window.get();
    return window;
}
