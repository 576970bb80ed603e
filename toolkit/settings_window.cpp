#include "toolkit/settings_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "toolkit/application.h"
#include "toolkit/input_events.h"
#include "toolkit/widget_core.h"

namespace tk {

namespace {

constexpr int kSmallestFont = 6;
constexpr int kLargestFont = 48;

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

struct SettingsWindow::Impl {
    Application* application = nullptr;
    QWidget* frame = nullptr;
    QComboBox* style = nullptr;
    QFontComboBox* family = nullptr;
    QSpinBox* size = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* cancelButton = nullptr;

    QFont chosenFont() const {
        QFont font = family->currentFont();
        font.setPointSize(size->value());
        return font;
    }
};

SettingsWindow::SettingsWindow(Application& application) : m_impl(std::make_unique<Impl>()) {
    Impl& d = *m_impl;
    d.application = &application;
    d.frame = new QWidget;
    d.frame->setWindowTitle(QStringLiteral("Settings"));
    auto* form = new QFormLayout(d.frame);
    d.style = new QComboBox;
    d.style->addItems(QStyleFactory::keys());
    form->addRow(QStringLiteral("Style"), d.style);
    d.family = new QFontComboBox;
    form->addRow(QStringLiteral("Font"), d.family);
    d.size = new QSpinBox;
    d.size->setRange(kSmallestFont, kLargestFont);
    form->addRow(QStringLiteral("Size"), d.size);
    auto* buttons = new QHBoxLayout;
    d.saveButton = new QPushButton(QStringLiteral("&Save"));
    d.cancelButton = new QPushButton(QStringLiteral("&Cancel"));
    buttons->addWidget(d.saveButton);
    buttons->addStretch(1);
    buttons->addWidget(d.cancelButton);
    form->addRow(buttons);
    QObject::connect(d.saveButton, &QPushButton::clicked, d.frame, [impl = m_impl.get()] {
        impl->application->applyLook(impl->style->currentText().toStdString(),
                                     impl->chosenFont().toString().toStdString());
        impl->frame->close();
    });
    QObject::connect(d.cancelButton, &QPushButton::clicked, d.frame,
                     [impl = m_impl.get()] { impl->frame->close(); });
}

SettingsWindow::~SettingsWindow() {
    detail::silenceTree(m_impl->frame);
    delete m_impl->frame;
}

void SettingsWindow::open() {
    Impl& d = *m_impl;
    const QString style = d.application->styleName().empty()
                              ? QApplication::style()->name()
                              : QString::fromStdString(d.application->styleName());
    d.style->setCurrentIndex(std::max(0, d.style->findText(style, Qt::MatchFixedString)));
    const QFont font = QApplication::font();
    d.family->setCurrentFont(font);
    d.size->setValue(font.pointSize() > 0 ? font.pointSize() : 10);
    d.frame->show();
    d.frame->raise();
}

bool SettingsWindow::isOpen() const {
    return m_impl->frame->isVisible();
}

std::vector<std::string> SettingsWindow::styleNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < m_impl->style->count(); ++i) {
        names.push_back(m_impl->style->itemText(i).toStdString());
    }
    return names;
}

void SettingsWindow::chooseStyle(std::string_view name) {
    const int index = m_impl->style->findText(fromView(name), Qt::MatchFixedString);
    if (index >= 0) {
        m_impl->style->setCurrentIndex(index);
    }
}

std::string SettingsWindow::chosenStyle() const {
    return m_impl->style->currentText().toStdString();
}

void SettingsWindow::chooseFont(std::string_view family, int pointSize) {
    m_impl->family->setCurrentFont(QFont(fromView(family)));
    m_impl->size->setValue(pointSize);
}

std::string SettingsWindow::chosenFont() const {
    return m_impl->chosenFont().toString().toStdString();
}

bool SettingsWindow::save() {
    return detail::sendClick(m_impl->saveButton, m_impl->saveButton->rect().center());
}

bool SettingsWindow::cancel() {
    return detail::sendClick(m_impl->cancelButton, m_impl->cancelButton->rect().center());
}

bool SettingsWindow::renderToPng(const std::string& path) const {
    return detail::renderWidgetToPng(m_impl->frame, path);
}

}  // namespace tk
