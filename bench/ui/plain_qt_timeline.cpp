#include "bench/ui/plain_qt_timeline.h"

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString qt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* buttonBar(const std::string& iconDirectory) {
    static const char* const kImages[] = {"retweet.png", "AddUser.png", "RemoveUser.png",
                                          "InfoUser.png"};
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    for (const char* image : kImages) {
        auto* button = new QToolButton;
        button->setAutoRaise(true);
        button->setIcon(QIcon(QPixmap(qt(iconDirectory + "/" + image))));
        row->addWidget(button);
    }
    return bar;
}

QWidget* tweetView(const PlainTweet& tweet, const std::string& iconDirectory) {
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* outer = new QVBoxLayout(frame);
    auto* title = new QLabel(qt(tweet.date));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    outer->addWidget(title);

    auto* grid = new QGridLayout;
    grid->addWidget(new QWidget, 0, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(buttonBar(iconDirectory));
    auto* name = new QLabel(qt(tweet.nameLine));
    name->setFont(bold);
    header->addWidget(name, 1);
    grid->addLayout(header, 0, 1);
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap(qt(tweet.authorPicture)));
    grid->addWidget(picture, 1, 0);
    auto* text = new QTextEdit;
    text->setReadOnly(true);
    text->setHtml(qt(tweet.textHtml));
    text->setFixedHeight(QFontMetrics(text->font()).lineSpacing() * tweet.rows + 8);
    grid->addWidget(text, 1, 1);
    outer->addLayout(grid);

    auto* photos = new QHBoxLayout;
    for (const std::string& file : tweet.photos) {
        auto* photo = new QLabel;
        photo->setPixmap(QPixmap(qt(file)));
        photos->addWidget(photo);
    }
    photos->addStretch(1);
    outer->addLayout(photos);
    return frame;
}

QString escaped(const std::string& text) {
    return qt(text).toHtmlEscaped();
}

}  // namespace

std::string styledTextAsHtml(const std::string& rendered) {
    QString html;
    std::string run;
    bool open = false;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        const char c = rendered[i];
        if (c == '\x01') {
            continue;
        }
        if (c == '\n') {
            html += escaped(run) + "<br>";
            run.clear();
            continue;
        }
        if (c != '\x1b' || i + 1 >= rendered.size()) {
            run.push_back(c);
            continue;
        }
        html += escaped(run);
        run.clear();
        const char code = rendered[++i];
        if (code == 'u') {
            html += "<u>";
            open = true;
        } else if (code == 'n' && open) {
            html += "</span></u>";
            open = false;
        } else if (code == 'p') {
            const std::size_t end = rendered.find(']', i);
            const char pen = i + 2 < rendered.size() ? rendered[i + 2] : '0';
            if (pen != '0') {
                html += pen == '7' ? "<span style=\"color:#ff00ff\">"
                                   : "<span style=\"color:#0000ff\">";
            }
            i = end == std::string::npos ? rendered.size() : end;
        }
    }
    html += escaped(run);
    return html.toStdString();
}

void buildPlainTweets(QVBoxLayout& content, const std::vector<PlainTweet>& tweets,
                      const std::string& iconDirectory) {
    for (const PlainTweet& tweet : tweets) {
        content.addWidget(tweetView(tweet, iconDirectory));
    }
}
