/*
 * Implements the application object behind an Impl that holds its descriptive texts, owns its
 * windows and its lazily made settings window, and queues return codes. Title and version are also
 * handed to Qt as the application's name and version. The look (style and font) is read from the
 * settings store once a base name is set, applied by useLook, and written back only where the
 * stored text differs. processInput runs one platform pass, hands out at most one queued return
 * code and says whether the caller may wait. The constructor records Qt's own font and style,
 * which an empty or unusable look falls back to.
 */
#include "toolkit/application.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>
#include <QVariant>

#include <deque>

#include "toolkit/input_loop.h"
#include "toolkit/settings_store.h"
#include "toolkit/settings_window.h"
#include "toolkit/window.h"

namespace tk {

namespace {

const QString kStyleKey = QStringLiteral("look/style");
const QString kFontKey = QStringLiteral("look/font");

// Writes `value` under `key` unless the store holds that text already: an unchanged look
// leaves the file alone, so that start-up does not rewrite it (lock file, temporary file and
// disk syncs) each time.
void rememberText(QSettings& store, const QString& key, const std::string& value) {
    const QString text = QString::fromStdString(value);
    const QVariant stored = store.value(key);
    // A missing value, or one that is not text, counts as different and is replaced.
    if (stored.typeId() != QMetaType::QString || stored.toString() != text) {
        store.setValue(key, text);
    }
}

}  // namespace

struct Application::Impl {
    std::string title;
    std::string version;
    std::string description;
    std::string author;
    std::string copyright;
    std::string baseName;
    std::string styleName;
    std::string fontDescription;
    std::vector<std::unique_ptr<Window>> windows;
    std::deque<int> returnCodes;
    std::unique_ptr<SettingsWindow> settingsWindow;
    // Snapshots taken at construction. useLook always starts from these, so a rejected font
    // description resets the font rather than keeping the previous one.
    QFont initialFont;
    QString initialStyle;

    void useLook(std::string_view wantedStyle, std::string_view wantedFont);
    void rememberLook(QSettings& store) const {
        rememberText(store, kStyleKey, styleName);
        rememberText(store, kFontKey, fontDescription);
    }
};

Application::Application() : m_impl(std::make_unique<Impl>()) {
    m_impl->initialFont = QApplication::font();
    m_impl->initialStyle = QApplication::style()->name();
}

Application::~Application() {
    // The settings window goes first, then the windows one by one from the newest, in reverse
    // order of adoption.
    m_impl->settingsWindow.reset();
    while (!m_impl->windows.empty()) {
        m_impl->windows.pop_back();
    }
}

void Application::setTitle(std::string_view title) {
    m_impl->title = title;
    QCoreApplication::setApplicationName(QString::fromStdString(m_impl->title));
}

std::string Application::title() const {
    return m_impl->title;
}

void Application::setVersion(std::string_view version) {
    m_impl->version = version;
    QCoreApplication::setApplicationVersion(QString::fromStdString(m_impl->version));
}

std::string Application::version() const {
    return m_impl->version;
}

void Application::setDescription(std::string_view description) {
    m_impl->description = description;
}

std::string Application::description() const {
    return m_impl->description;
}

void Application::setAuthor(std::string_view author) {
    m_impl->author = author;
}

std::string Application::author() const {
    return m_impl->author;
}

void Application::setCopyright(std::string_view copyright) {
    m_impl->copyright = copyright;
}

std::string Application::copyright() const {
    return m_impl->copyright;
}

void Application::setBaseName(std::string_view baseName) {
    m_impl->baseName = baseName;
    // One store for reading the look and for remembering it as applied.
    if (auto store = detail::openSettings(m_impl->title, m_impl->baseName)) {
        m_impl->useLook(store->value(kStyleKey).toString().toStdString(),
                        store->value(kFontKey).toString().toStdString());
        // Writes back the look as accepted, so an unknown style or unparsed font is stored as
        // empty text.
        m_impl->rememberLook(*store);
    }
}

std::string Application::baseName() const {
    return m_impl->baseName;
}

Window& Application::adopt(std::unique_ptr<Window> window) {
    // The returned reference stays valid while the application lives, because the unique_ptr keeps
    // the window at one address when the vector grows.
    window->setApplication(this);
    m_impl->windows.push_back(std::move(window));
    return *m_impl->windows.back();
}

std::vector<Window*> Application::windows() const {
    std::vector<Window*> result;
    for (const auto& window : m_impl->windows) {
        result.push_back(window.get());
    }
    return result;
}

Application::InputPass Application::processInput() {
    detail::runInputPass();
    InputPass pass;
    if (!m_impl->returnCodes.empty()) {
        // Codes come out first in, first out, one per pass. A pass with none reports 0.
        pass.returnCode = m_impl->returnCodes.front();
        m_impl->returnCodes.pop_front();
    }
    // For example, two pushed codes give a pass with wait false, then one with wait true if the
    // loop has no work pending.
    pass.wait = m_impl->returnCodes.empty() && !detail::workPending();
    return pass;
}

void Application::waitForInput() {
    // A queued code counts as input, so blocking here would hold it back.
    if (!m_impl->returnCodes.empty()) {
        return;
    }
    detail::waitForEvents();
}

bool Application::returnCodePending() const {
    return !m_impl->returnCodes.empty();
}

void Application::pushReturnCode(int returnCode) {
    m_impl->returnCodes.push_back(returnCode);
}

void Application::post(std::function<void()> call) {
    detail::postDeferred(std::move(call));
}

void Application::postFromAnyThread(std::function<void()> call) {
    detail::postFromAnyThread(std::move(call));
}

void Application::openSettingsWindow() {
    settingsWindow().open();
}

SettingsWindow& Application::settingsWindow() {
    if (!m_impl->settingsWindow) {
        m_impl->settingsWindow = std::make_unique<SettingsWindow>(*this);
    }
    return *m_impl->settingsWindow;
}

std::string Application::styleName() const {
    return m_impl->styleName;
}

std::string Application::fontDescription() const {
    return m_impl->fontDescription;
}

void Application::applyLook(std::string_view styleName, std::string_view fontDescription) {
    m_impl->useLook(styleName, fontDescription);
    if (auto store = detail::openSettings(m_impl->title, m_impl->baseName)) {
        m_impl->rememberLook(*store);
    }
}

void Application::Impl::useLook(std::string_view wantedStyle, std::string_view wantedFont) {
    const QString style = QString::fromUtf8(wantedStyle.data(), wantedStyle.size());
    // Matching ignores case, but styleName keeps the spelling as given. An unknown name falls back
    // to the initial style and stores "".
    const bool known = QStyleFactory::keys().contains(style, Qt::CaseInsensitive);
    styleName = known ? std::string(wantedStyle) : std::string();
    const QString wanted = known ? style : initialStyle;
    // The style is replaced only when its name differs, so reapplying the same look does not
    // create a new style object.
    if (QApplication::style()->name().compare(wanted, Qt::CaseInsensitive) != 0) {
        QApplication::setStyle(QStyleFactory::create(wanted));
    }
    QFont font = initialFont;
    const QString description = QString::fromUtf8(wantedFont.data(), wantedFont.size());
    // An empty text is not parsed, and the initial font is applied. Any failure clears
    // fontDescription.
    if (!description.isEmpty() && font.fromString(description)) {
        fontDescription = wantedFont;
    } else {
        fontDescription.clear();
    }
    QApplication::setFont(font);
}

}  // namespace tk
