#include "toolkit/button_bar.h"

#include <QBoxLayout>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "toolkit/charset_bridge.h"
#include "toolkit/input_events.h"
#include "toolkit/input_loop.h"
#include "toolkit/mnemonic.h"
#include "toolkit/widget_core.h"

namespace tk {

namespace {

constexpr int kSpacerWidth = 12;

// A button image: the icon that buttons share, and its size.
struct BarImage {
    QIcon icon;
    QSize size;
    bool isNull() const { return icon.isNull(); }
};

// Which file a path named, and its state when it was read.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t changedSeconds = 0;
    long changedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

bool stampOf(const std::string& path, FileStamp& stamp) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    stamp = {info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    return true;
}

// Every tweet view has a bar with the same images: each file is read once and its icon
// shared by every button that shows it, for as long as the path names the same file,
// unchanged on disk. Each bar asks again, so one look at the file's state per image and bar
// is all it costs. The cache holds one entry per path the program uses (a handful).
BarImage loadImage(const std::string& path) {
    struct Cached {
        FileStamp stamp;
        BarImage image;
    };
    static std::map<std::string, Cached> cache;
    FileStamp stamp;
    if (!stampOf(path, stamp)) {
        return {};
    }
    const auto found = cache.find(path);
    if (found != cache.end() && found->second.stamp == stamp) {
        return found->second.image;
    }
    QPixmap picture;
    if (!picture.load(QFile::decodeName(path.c_str()))) {
        return {};
    }
    const BarImage image{QIcon(picture), picture.size()};
    cache[path] = {stamp, image};
    return image;
}

}  // namespace

struct ButtonBar::Impl {
    struct Entry {
        int id;
        QToolButton* button;
        std::string label;  // as given, underscore included
        std::string name;   // what a screen reader calls it; empty: the label or the stand-in
        bool showsImage;
        bool labelBeside;
        QString standIn;  // the image's name: shown when there is neither image nor label
        std::function<void()> onRelease;
    };

    // What a screen reader says the button is: its name, then its label (a count, say), or
    // the label as it reads, or for an image only the image's name.
    static QString readerName(const Entry& entry) {
        const QString label = detail::toQt(detail::labelWithoutMnemonic(entry.label));
        if (entry.name.empty()) {
            return label.isEmpty() ? entry.standIn : label;
        }
        const QString name = detail::toQt(entry.name);
        return label.isEmpty() ? name : name + QStringLiteral(", ") + label;
    }

    // Shows the entry's label with its image as the entry says, and names it for a screen
    // reader.
    static void showLabel(Entry& entry) {
        QToolButton* button = entry.button;
        button->setAccessibleName(readerName(entry));
        if (!entry.showsImage && entry.label.empty()) {
            // Neither image nor label would leave nothing to click: the image's name stands in.
            button->setText(entry.standIn);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            return;
        }
        button->setText(detail::toQt(detail::labelWithMnemonic(entry.label)));
        if (!entry.showsImage) {
            if (entry.labelBeside) {
                // The label goes beside the image's name when the image is missing.
                button->setText(entry.standIn + QLatin1Char(' ') + button->text());
            }
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        } else if (entry.label.empty()) {
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        } else {
            button->setToolButtonStyle(entry.labelBeside ? Qt::ToolButtonTextBesideIcon
                                                         : Qt::ToolButtonTextUnderIcon);
        }
    }

    QBoxLayout* layout = nullptr;
    Orientation orientation = Orientation::Horizontal;
    std::vector<BarImage> images;
    // The images' names, shown when there is neither image nor label.
    std::vector<QString> imageNames;
    std::vector<std::unique_ptr<Entry>> entries;

    Entry* find(int id) const {
        for (const auto& entry : entries) {
            if (entry->id == id) {
                return entry.get();
            }
        }
        return nullptr;
    }
};

ButtonBar::ButtonBar(Orientation orientation)
    : Widget(detail::makeQtSide<QWidget>()), m_impl(std::make_unique<Impl>()) {
    m_impl->orientation = orientation;
    m_impl->layout = new QBoxLayout(
        orientation == Orientation::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
        qwidget());
    m_impl->layout->setContentsMargins(0, 0, 0, 0);
    m_impl->layout->setSpacing(2);
    m_impl->layout->addStretch(1);
    // As long as its buttons need: in a row beside other controls, those take the rest.
    if (orientation == Orientation::Horizontal) {
        qwidget()->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    } else {
        qwidget()->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    }
}

ButtonBar::~ButtonBar() = default;

void ButtonBar::setImages(std::string_view directory, std::vector<std::string> files) {
    m_impl->images.clear();
    m_impl->imageNames.clear();
    for (const std::string& file : files) {
        std::string path(directory);
        if (!path.empty() && path.back() != '/') {
            path += '/';
        }
        path += file;
        m_impl->images.push_back(loadImage(path));
        m_impl->imageNames.push_back(QFileInfo(detail::toQt(file)).completeBaseName());
    }
}

void ButtonBar::addButton(const BarButton& button) {
    Impl& d = *m_impl;
    auto entry = std::make_unique<Impl::Entry>();
    entry->id = button.id;
    entry->label = button.label;
    entry->name = button.name;
    // Made inside the bar: a button without a parent would be a window of its own when shown.
    auto* qbutton = new QToolButton(qwidget());
    qbutton->setAutoRaise(true);
    entry->button = qbutton;
    const bool knownImage =
        button.image >= 0 && static_cast<std::size_t>(button.image) < d.images.size();
    // One text shared by the help bubble and the screen reader's description.
    const QString help = detail::toQt(button.help);
    qbutton->setToolTip(help);
    qbutton->setAccessibleDescription(help);
    const bool hasImage = knownImage && !d.images[static_cast<std::size_t>(button.image)].isNull();
    entry->showsImage = hasImage;
    entry->labelBeside = button.labelBeside;
    if (hasImage) {
        const BarImage& image = d.images[static_cast<std::size_t>(button.image)];
        qbutton->setIcon(image.icon);
        qbutton->setIconSize(image.size);
    }
    entry->standIn = knownImage ? d.imageNames[static_cast<std::size_t>(button.image)]
                                : QString::number(button.id);
    Impl::showLabel(*entry);
    if (button.hidden) {
        qbutton->setHidden(true);
    }
    qbutton->setDisabled(button.disabled);
    Impl::Entry* raw = entry.get();
    QObject::connect(qbutton, &QToolButton::clicked, qbutton,
                     [raw] { detail::invokeHook(raw->onRelease); });
    d.layout->insertWidget(d.layout->count() - 1, qbutton);
    d.entries.push_back(std::move(entry));
}

void ButtonBar::addSpacer() {
    Impl& d = *m_impl;
    d.layout->insertSpacing(d.layout->count() - 1, kSpacerWidth);
}

std::vector<int> ButtonBar::buttonIds() const {
    std::vector<int> ids;
    for (const auto& entry : m_impl->entries) {
        ids.push_back(entry->id);
    }
    return ids;
}

bool ButtonBar::hasButton(int id) const {
    return m_impl->find(id) != nullptr;
}

void ButtonBar::setButtonHidden(int id, bool hidden) {
    if (auto* entry = m_impl->find(id)) {
        entry->button->setHidden(hidden);
    }
}

bool ButtonBar::buttonHidden(int id) const {
    const auto* entry = m_impl->find(id);
    return entry != nullptr && entry->button->isHidden();
}

void ButtonBar::setButtonDisabled(int id, bool disabled) {
    if (auto* entry = m_impl->find(id)) {
        entry->button->setDisabled(disabled);
    }
}

bool ButtonBar::buttonDisabled(int id) const {
    const auto* entry = m_impl->find(id);
    return entry != nullptr && entry->button->testAttribute(Qt::WA_ForceDisabled);
}

void ButtonBar::setButtonLabel(int id, std::string_view label) {
    if (auto* entry = m_impl->find(id)) {
        entry->label = label;
        Impl::showLabel(*entry);
    }
}

std::string ButtonBar::buttonLabel(int id) const {
    const auto* entry = m_impl->find(id);
    return entry != nullptr ? entry->label : std::string();
}

std::string ButtonBar::buttonHelp(int id) const {
    const auto* entry = m_impl->find(id);
    // The button keeps it; a copy here would cost every tweet view four texts.
    return entry != nullptr ? detail::fromQt(entry->button->toolTip()) : std::string();
}

bool ButtonBar::buttonShowsImage(int id) const {
    const auto* entry = m_impl->find(id);
    return entry != nullptr && entry->showsImage;
}

void ButtonBar::setOnRelease(int id, std::function<void()> hook) {
    if (auto* entry = m_impl->find(id)) {
        entry->onRelease = std::move(hook);
    }
}

bool ButtonBar::pressButton(int id) {
    const auto* entry = m_impl->find(id);
    return entry != nullptr &&
           detail::sendMousePress(entry->button, entry->button->rect().center());
}

bool ButtonBar::releaseButton(int id) {
    const auto* entry = m_impl->find(id);
    return entry != nullptr &&
           detail::sendMouseRelease(entry->button, entry->button->rect().center());
}

bool ButtonBar::clickButton(int id) {
    const auto* entry = m_impl->find(id);
    return entry != nullptr && detail::sendClick(entry->button, entry->button->rect().center());
}

}  // namespace tk
