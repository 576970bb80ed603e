/*
 * Builds, with Qt Widgets alone, one framed view per tweet from data prepared beforehand, and can
 * delete those views again. buildPlainTweets reads the bar's icons once, then tweetView stacks a
 * bold date label, a grid and a row of photos for each tweet. The grid holds the button bar and
 * name, an optional reply line, and the author picture beside a read-only text box of fixed
 * height. styledTextAsHtml turns the rendered text's control bytes into HTML tags, and
 * styledTextAsPlain passes that HTML through QTextDocument to get plain text.
 */
#include "bench/ui/plain_qt_timeline.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The toolkit's margins and spacings, so that both trees take the same room.
constexpr int kFramedMargin = 4;
constexpr int kSpacing = 4;
constexpr int kBarSpacing = 2;

// Converts using the string's own length, so it does not stop at an embedded NUL.
QString qt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The bar's images, read once per page as a Qt program would keep them.
struct BarImages {
    // Parallel to the file list: icons[k] and sizes[k] both come from file k, which is what
    // PlainButton::image indexes.
    std::vector<QIcon> icons;
    std::vector<QSize> sizes;
};

BarImages loadImages(const std::string& iconDirectory, const std::vector<std::string>& files) {
    BarImages images;
    for (const std::string& file : files) {
        const QPixmap picture(qt(iconDirectory + "/" + file));
        images.icons.emplace_back(picture);
        images.sizes.push_back(picture.size());
    }
    return images;
}

QWidget* buttonBar(const std::vector<PlainButton>& buttons, const BarImages& images) {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kBarSpacing);
    // Maximum width keeps the bar no wider than its buttons, so the name label beside it takes the
    // spare width.
    bar->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    for (const PlainButton& wanted : buttons) {
        auto* button = new QToolButton;
        button->setAutoRaise(true);
        const QString help = qt(wanted.help);
        button->setToolTip(help);
        button->setAccessibleDescription(help);
        const auto image = static_cast<std::size_t>(wanted.image);
        // Precondition: `wanted.image` is a valid index into the files given to loadImages.
        button->setIcon(images.icons[image]);
        button->setIconSize(images.sizes[image]);
        const QString label = qt(wanted.label);
        // A screen reader hears the name alone for an icon-only button, or "name, label" when
        // there is a count.
        button->setAccessibleName(label.isEmpty() ? qt(wanted.name)
                                                  : qt(wanted.name) + QStringLiteral(", ") + label);
        button->setText(label);
        button->setToolButtonStyle(label.isEmpty() ? Qt::ToolButtonIconOnly
                                                   : Qt::ToolButtonTextBesideIcon);
        if (wanted.hidden) {
            button->setHidden(true);
        }
        button->setDisabled(wanted.disabled);
        // Connected to a lambda that does nothing, so clicks have no effect.
        QObject::connect(button, &QToolButton::clicked, button, [] {});
        row->addWidget(button);
    }
    row->addStretch(1);
    return bar;
}

QPushButton* replyLine(const std::string& text) {
    // QPushButton treats '&' as a mnemonic marker, so each one is doubled to show it literally.
    auto* line = new QPushButton(qt(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    line->setAutoDefault(false);
    line->setFlat(true);
    QFont font = line->font();
    font.setUnderline(true);
    line->setFont(font);
    QPalette palette = line->palette();
    // The link colour and underline make the flat button read as a link; Maximum width stops it
    // stretching across its cell.
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
    line->setPalette(palette);
    line->setSizePolicy(QSizePolicy::Maximum, line->sizePolicy().verticalPolicy());
    line->setCursor(Qt::PointingHandCursor);
    line->setToolTip(QStringLiteral("Show the conversation this tweet belongs to."));
    QObject::connect(line, &QPushButton::clicked, line, [] {});
    return line;
}

QLabel* picture(const std::string& file) {
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->setPixmap(QPixmap(qt(file)));
    return label;
}

QTextEdit* tweetText(const PlainTweet& tweet) {
    auto* text = new QTextEdit;
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Strong focus lets the keyboard reach the read-only text and select it.
    text->setFocusPolicy(Qt::StrongFocus);
    // Black on white whatever the desktop's palette, as the toolkit's editor shows it.
    QPalette palette = text->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(240, 240, 240));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 96));
    text->setPalette(palette);
    text->setHtml(qt(tweet.textHtml));
    const int margins =
        static_cast<int>(2 * text->document()->documentMargin()) + 2 * text->frameWidth();
    // Height is the line spacing times rows plus both document margins and frame widths. For
    // example, spacing 17, 5 rows, margin 4 and frame 1 give 85 + 8 + 2 = 95 pixels.
    text->setFixedHeight(QFontMetrics(text->font()).lineSpacing() * tweet.rows + margins);
    return text;
}

QWidget* tweetView(const PlainTweet& tweet, const BarImages& images) {
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    frame->setAccessibleName(qt(tweet.nameLine + ", " + tweet.date));
    frame->setAccessibleDescription(qt(tweet.plainText));
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(kFramedMargin, kFramedMargin, kFramedMargin, kFramedMargin);
    outer->setSpacing(kSpacing);
    auto* title = new QLabel(qt(tweet.date));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    outer->addWidget(title);

    auto* grid = new QGridLayout;
    grid->setSpacing(kSpacing);
    int row = 0;
    // An empty widget fills column 0 in the header row, and again in the reply row, so column 1
    // starts at the same x as the text beside the author picture.
    grid->addWidget(new QWidget, row, 0);
    auto* header = new QHBoxLayout;
    header->setSpacing(kSpacing);
    header->addWidget(buttonBar(tweet.buttons, images));
    auto* name = new QLabel;
    name->setTextFormat(Qt::PlainText);
    name->setText(qt(tweet.nameLine));
    name->setFont(bold);
    header->addWidget(name, 1);
    grid->addLayout(header, row++, 1);
    if (!tweet.replyLine.empty()) {
        grid->addWidget(new QWidget, row, 0);
        grid->addWidget(replyLine(tweet.replyLine), row++, 1);
    }
    grid->addWidget(picture(tweet.authorPicture), row, 0);
    grid->addWidget(tweetText(tweet), row, 1);
    outer->addLayout(grid);

    auto* photos = new QHBoxLayout;
    photos->setSpacing(kSpacing);
    int number = 0;
    for (const std::string& file : tweet.photos) {
        QLabel* photo = picture(file);
        // Photos are numbered from 1 in their accessible names.
        photo->setAccessibleName(QStringLiteral("Photo %1").arg(++number));
        photo->setAccessibleDescription(QStringLiteral("Show the photo in the picture viewer."));
        photo->setCursor(Qt::PointingHandCursor);
        photos->addWidget(photo);
    }
    // The stretch keeps the photos packed at the left.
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
        // These bytes are dropped entirely.
        if (c == '\x01') {
            continue;
        }
        if (c == '\n') {
            // Pending text is escaped before the break, so "a&b\nc" becomes "a&amp;b<br>c".
            html += escaped(run) + "<br>";
            run.clear();
            continue;
        }
        // An escape byte that ends the string is kept as ordinary text.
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
            // The pen is the byte two past 'p', and scanning resumes after the next ']'. For
            // "\x1bp[7]x", i moves from 'p' to the ']', pen '7' opens the first colour span, and
            // "x" follows. Pen '0' opens no span, and a missing ']' ends the scan.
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

std::string styledTextAsPlain(const std::string& rendered) {
    QTextDocument document;
    // QTextDocument turns <br> back into line breaks and undoes the escaping.
    document.setHtml(qt(styledTextAsHtml(rendered)));
    return document.toPlainText().toStdString();
}

void buildPlainTweets(QVBoxLayout& content, const std::vector<PlainTweet>& tweets,
                      const std::string& iconDirectory,
                      const std::vector<std::string>& imageFiles) {
    // Loaded once per call and shared by every view built in this call.
    const BarImages images = loadImages(iconDirectory, imageFiles);
    for (const PlainTweet& tweet : tweets) {
        content.addWidget(tweetView(tweet, images));
    }
}

void clearPlainTweets(QVBoxLayout& content) {
    // takeAt(0) returns null once the layout is empty. Items without a widget, such as stretches,
    // give a null widget pointer, and deleting it does nothing.
    while (QLayoutItem* item = content.takeAt(0)) {
        delete item->widget();
        delete item;
    }
}
