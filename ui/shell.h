#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tk {
class Application;
class Button;
class ButtonBar;
class Editor;
class EditorClass;
class Gauge;
class Group;
class Lamp;
class ScrollArea;
class Text;
class Window;
}  // namespace tk

// What the timeline presentation reads of the program shell. Start-up fills it in once and
// empties it at shutdown; the views, the composer and the handlers only read it. Every
// pointer is owned by the shell and stays valid until `resetShell`.

// Lamp states, with the values the lamp class shows them by.
enum class LampState { Ok = 1, Error = 3, Sending = 8, Receiving = 9 };

// Settings read once at start-up; the defaults are those of an absent setting.
struct ShellSettings {
    int tweetsPerPage = 2;
    std::string theme = "default";
    std::string cacheDir = "t:";              // a plain prefix of every cached picture's file name
    std::string viewerCommand = "Multiview";  // the picture viewer; "Multiview" is the desktop's
    std::string imageFolder = "icons";        // the toolbar's and the tweet views' images
    std::string contentBackground;  // picture file behind the timeline area; empty for none
    std::string tweetBackground;    // picture file behind a tweet view; empty for the standard
};

// The parts of the main window that other code reaches. They belong to the window and live
// as long as it does; all are nullptr until the application exists (messages then go to a
// requester).
struct MainWindowParts {
    tk::Window* window = nullptr;
    tk::Editor* composer = nullptr;
    tk::Text* charactersLeft = nullptr;  // beside the composer: what its text leaves of a tweet
    // Above the composer while it answers a tweet: "Replying to @name" and Cancel.
    tk::Group* replyBar = nullptr;
    tk::Text* replyLine = nullptr;
    tk::Button* replyCancel = nullptr;
    tk::ButtonBar* toolbar = nullptr;
    tk::ScrollArea* timelineArea = nullptr;
    tk::Group* content = nullptr;  // the timeline area's content group; one spacer at start
    tk::Lamp* lamp = nullptr;
    tk::Text* statusLine = nullptr;
    tk::Gauge* gauge = nullptr;
};

struct Shell {
    ShellSettings settings;
    tk::Application* application = nullptr;
    const tk::EditorClass* editorClass = nullptr;  // the composer's class; tweet texts use it too
    MainWindowParts parts;
};

// The one shell of the process. The references returned by shell() and shellSettings() stay
// valid for the whole process; setShell and resetShell change what they refer to.
const Shell& shell();
void setShell(const Shell& filledIn);
void resetShell();

const ShellSettings& shellSettings();

// Sets the status bar's lamp; nothing happens while there is none.
void setLamp(LampState state);
// The lamp's state; ok while there is no lamp.
LampState lampState();

// The progress sink: sets the status bar's gauge to `percent` (shown full from 100 on);
// nothing happens while there is none.
void showProgress(std::uint32_t percent);

// Runs `action` after the hook that posts it has returned and Qt has finished delivering the
// event, before the next input. Actions that replace the views that triggered them are posted.
void postDeferredAction(std::function<void()> action);
