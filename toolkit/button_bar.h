#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/group.h"
#include "toolkit/widget.h"

namespace tk {

struct BarButton {
    int id = 0;
    int image = -1;     // number of the image file (see ButtonBar::setImages); -1 for none
    std::string label;  // underscore marks the shortcut letter; empty for an image only
    std::string help;   // the help bubble, and what a screen reader says the button does
    bool hidden = false;
    bool disabled = false;
    // A label beside the image rather than under it (beside the image's name when the image
    // is missing).
    bool labelBeside = false;
    // What a screen reader calls the button ("Retweet", "Follow @bob"), followed by its label
    // when it has one (a count: "Retweet, 3"); empty: the label as it reads, or for an image
    // only the image's file name. Every image-only button needs one.
    std::string name{};
};

// A row (or column) of buttons that show an image and a label, with gaps between groups.
class ButtonBar : public Widget {
public:
    explicit ButtonBar(Orientation orientation = Orientation::Horizontal);
    ~ButtonBar();

    // The image files by image number, read from `directory`; a file that cannot be read
    // leaves its buttons without an image. Set before the buttons are added.
    void setImages(std::string_view directory, std::vector<std::string> files);

    void addButton(const BarButton& button);
    void addSpacer();

    // The ids in display order.
    std::vector<int> buttonIds() const;
    bool hasButton(int id) const;

    void setButtonHidden(int id, bool hidden);
    bool buttonHidden(int id) const;
    // A disabled button is shown but cannot be pressed.
    void setButtonDisabled(int id, bool disabled);
    bool buttonDisabled(int id) const;
    // Changes the label (an empty one leaves the image alone, as when the button was added
    // without one).
    void setButtonLabel(int id, std::string_view label);
    std::string buttonLabel(int id) const;
    std::string buttonHelp(int id) const;
    bool buttonShowsImage(int id) const;

    // Runs each time the button is released with the pointer on it.
    void setOnRelease(int id, std::function<void()> hook);

    // Driving a button with the pointer; false when it takes no input.
    bool pressButton(int id);
    bool releaseButton(int id);
    bool clickButton(int id);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tk
