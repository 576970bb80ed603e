#pragma once

#include <string>
#include <vector>

class QVBoxLayout;

// The widget tree of a page of tweet views, built with Qt Widgets alone: the yardstick for
// the views built through the toolkit.

// What one tweet view shows, prepared before the build.
struct PlainTweet {
    std::string date;
    std::string nameLine;
    std::string authorPicture;
    std::string textHtml;  // the rendered text as rich text
    int rows = 5;
    std::vector<std::string> photos;
};

// The rendered text (style escapes, link markers) as rich text.
std::string styledTextAsHtml(const std::string& rendered);

// Adds one framed view per tweet to `content`, with images from `iconDirectory`.
void buildPlainTweets(QVBoxLayout& content, const std::vector<PlainTweet>& tweets,
                      const std::string& iconDirectory);
