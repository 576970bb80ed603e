#pragma once

#include <string>
#include <vector>

class QVBoxLayout;

// The widget tree of a page of tweet views, built with Qt Widgets alone: the yardstick for
// the views built through the toolkit. It shows what a tweet view shows (the same buttons,
// texts, pictures, names for a screen reader, margins and spacings), built the plain Qt way:
// nested layouts rather than a widget per group, a label for the title.

// One button of a view's bar.
struct PlainButton {
    int image = 0;      // index into the bar's image files
    std::string label;  // a count, or empty for the image alone
    std::string help;
    std::string name;  // what a screen reader calls it
    bool hidden = false;
    bool disabled = false;
};

// What one tweet view shows, prepared before the build.
struct PlainTweet {
    std::string date;
    std::string nameLine;
    std::string authorPicture;
    std::string textHtml;  // the rendered text as rich text
    std::string plainText;
    int rows = 5;
    std::string replyLine;  // "in reply to @name", or empty
    std::vector<PlainButton> buttons;
    std::vector<std::string> photos;
};

// The rendered text (style escapes, link markers) as rich text, and as plain text.
std::string styledTextAsHtml(const std::string& rendered);
std::string styledTextAsPlain(const std::string& rendered);

// Adds one framed view per tweet to `content`; the bars' images are the files
// `imageFiles` in `iconDirectory`.
void buildPlainTweets(QVBoxLayout& content, const std::vector<PlainTweet>& tweets,
                      const std::string& iconDirectory, const std::vector<std::string>& imageFiles);

// Deletes the views in `content`.
void clearPlainTweets(QVBoxLayout& content);
