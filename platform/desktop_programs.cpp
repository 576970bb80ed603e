#include "platform/desktop_programs.h"

#include <QSettings>

#include <memory>

#include "toolkit/button.h"
#include "toolkit/group.h"
#include "toolkit/modal_loop.h"
#include "toolkit/string_field.h"
#include "toolkit/text.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace platform {

namespace {

const QString kLinkKey = QStringLiteral("programs/links");
const QString kViewerKey = QStringLiteral("programs/viewer");
constexpr const char* kDesktopOpener = "xdg-open";

QSettings store() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon"),
                     QStringLiteral("programs"));
}

std::string read(const QString& key) {
    const QString value = store().value(key).toString().trimmed();
    return value.isEmpty() ? kDesktopOpener : value.toStdString();
}

void write(const QString& key, std::string_view program) {
    store().setValue(key,
                     QString::fromUtf8(program.data(), static_cast<qsizetype>(program.size())));
}

}  // namespace

std::string linkProgram() {
    return read(kLinkKey);
}

void setLinkProgram(std::string_view program) {
    write(kLinkKey, program);
}

std::string viewerProgram() {
    return read(kViewerKey);
}

void setViewerProgram(std::string_view program) {
    write(kViewerKey, program);
}

bool editLinkProgram() {
    if (!tk::Toolkit::isOpen()) {
        return false;
    }
    tk::Window window;
    window.setTitle("Program for links");
    tk::Group& root = window.setRoot(std::make_unique<tk::Group>(tk::Orientation::Vertical));
    root.addNew<tk::Text>("Program that opens web links (http, https):");
    tk::StringField& program = root.addNew<tk::StringField>();
    program.setContents(linkProgram());
    program.setHelp(
        "A program name, with its own arguments if it needs any; the address "
        "is added as the last argument.");
    tk::Group& buttons = root.addNew<tk::Group>(tk::Orientation::Horizontal);
    tk::Button& save = buttons.addNew<tk::Button>("_Save");
    tk::Button& cancel = buttons.addNew<tk::Button>("_Cancel");

    bool saved = false;
    auto saveAndClose = [&] {
        setLinkProgram(program.contents());
        saved = true;
        window.close();
    };
    save.setOnRelease(saveAndClose);
    program.setOnReturn(saveAndClose);
    cancel.setOnRelease([&] { window.close(); });
    window.setActiveObject(&program);
    tk::runModal(window);
    return saved;
}

}  // namespace platform
