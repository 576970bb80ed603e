#include "tests/toolkit/toolkit_test_support.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "toolkit/button_bar.h"
#include "toolkit/toolkit.h"
#include "toolkit/widget.h"

namespace toolkit_test {

std::string outputPath(const std::string& name) {
    const std::filesystem::path folder = TEST_OUTPUT_DIR;
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

CloseGuard::CloseGuard(tk::Window& window) : m_window(std::make_shared<tk::Window*>(&window)) {
    tk::Toolkit::scheduleInput([guarded = m_window] {
        tk::Window* window = *guarded;
        if (window != nullptr && window->isOpen()) {
            ADD_FAILURE() << "the script ended with \"" << window->title() << "\" still open";
            window->close();
        }
    });
}

CloseGuard::~CloseGuard() {
    *m_window = nullptr;
}

namespace {

ReaderText readerText(QAccessibleInterface* interface) {
    if (interface == nullptr) {
        ADD_FAILURE() << "no accessibility interface";
        return {};
    }
    return {interface->text(QAccessible::Name).toStdString(),
            interface->text(QAccessible::Description).toStdString()};
}

}  // namespace

void PrintTo(const ReaderText& text, std::ostream* out) {
    *out << "{\"" << text.name << "\", \"" << text.description << "\"}";
}

ReaderText readerTextOf(const tk::Widget& control) {
    return readerText(QAccessible::queryAccessibleInterface(control.qwidget()));
}

std::vector<ReaderText> readerTextsOfButtons(const tk::ButtonBar& bar) {
    std::vector<ReaderText> buttons;
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(bar.qwidget());
    if (interface == nullptr) {
        ADD_FAILURE() << "no accessibility interface";
        return buttons;
    }
    for (int i = 0; i < interface->childCount(); ++i) {
        QAccessibleInterface* child = interface->child(i);
        if (child != nullptr &&
            (child->role() == QAccessible::Button || child->role() == QAccessible::PushButton)) {
            buttons.push_back(readerText(child));
        }
    }
    return buttons;
}

}  // namespace toolkit_test
