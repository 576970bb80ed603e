#include "toolkit/requester.h"

#include <QCoreApplication>
#include <QWidget>

#include <vector>

#include "toolkit/button.h"
#include "toolkit/charset_bridge.h"
#include "toolkit/group.h"
#include "toolkit/modal_loop.h"
#include "toolkit/text.h"
#include "toolkit/window.h"

namespace tk {

namespace {

constexpr int kBodyColumns = 60;

std::vector<Requester*>& runningRequesters() {
    static std::vector<Requester*> running;
    return running;
}

}  // namespace

struct Requester::Impl {
    Window* parent = nullptr;
    std::unique_ptr<Window> window;
    Text* body = nullptr;
    Button* button = nullptr;
};

Requester::Requester(Window* parent, std::string_view title, std::string_view body,
                     std::string_view buttonLabel)
    : m_impl(std::make_unique<Impl>()) {
    Impl& d = *m_impl;
    d.parent = parent;
    d.window = std::make_unique<Window>();
    d.window->setTitle(title.empty() ? detail::fromQt(QCoreApplication::applicationName())
                                     : std::string(title));
    Group& root = d.window->setRoot(std::make_unique<Group>(Orientation::Vertical));
    d.body = &root.addNew<Text>();
    d.body->setPlain(true);
    d.body->setWrapped(true);
    d.body->setContents(body);
    // Long texts wrap at a readable width instead of stretching the window across the screen.
    QWidget* shownBody = d.body->qwidget();
    shownBody->setMaximumWidth(shownBody->fontMetrics().averageCharWidth() * kBodyColumns);
    Group& row = root.addNew<Group>(Orientation::Horizontal);
    d.button = &row.addNew<Button>(buttonLabel);
    d.button->setOnRelease([window = d.window.get()] { window->close(); });
    d.window->setDefaultButton(d.button);
    d.window->setParentWindow(parent);
    d.window->qwidget()->setWindowModality(Qt::ApplicationModal);
}

Requester::~Requester() = default;

void Requester::run() {
    Impl& d = *m_impl;
    const bool sleepParent = d.parent != nullptr && !d.parent->asleep();
    if (sleepParent) {
        d.parent->setSleep(true);
    }
    runningRequesters().push_back(this);
    d.window->setActiveObject(d.button);
    runModal(*d.window);
    runningRequesters().pop_back();
    if (sleepParent) {
        d.parent->setSleep(false);
    }
}

Window& Requester::window() {
    return *m_impl->window;
}

Text& Requester::body() {
    return *m_impl->body;
}

Button& Requester::button() {
    return *m_impl->button;
}

Requester* Requester::current() {
    const auto& running = runningRequesters();
    return running.empty() ? nullptr : running.back();
}

void showRequester(Window* parent, std::string_view title, std::string_view body,
                   std::string_view buttonLabel) {
    Requester requester(parent, title, body, buttonLabel);
    requester.run();
}

}  // namespace tk
