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
    std::vector<Button*> buttons;
    int choice = -1;
};

Requester::Requester(Window* parent, std::string_view title, std::string_view body,
                     std::string_view buttonLabel)
    : Requester(parent, title, body, std::vector<std::string>{std::string(buttonLabel)}) {}

Requester::Requester(Window* parent, std::string_view title, std::string_view body,
                     const std::vector<std::string>& buttonLabels)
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
    const std::vector<std::string> labels =
        buttonLabels.empty() ? std::vector<std::string>{"OK"} : buttonLabels;
    for (std::size_t number = 0; number < labels.size(); ++number) {
        Button& button = row.addNew<Button>(labels[number]);
        button.setOnRelease([impl = m_impl.get(), number] {
            impl->choice = static_cast<int>(number);
            impl->window->close();
        });
        d.buttons.push_back(&button);
    }
    d.window->setDefaultButton(d.buttons.front());
    d.window->setParentWindow(parent);
    d.window->qwidget()->setWindowModality(Qt::ApplicationModal);
}

Requester::~Requester() = default;

int Requester::run() {
    Impl& d = *m_impl;
    d.choice = -1;
    const bool sleepParent = d.parent != nullptr && !d.parent->asleep();
    if (sleepParent) {
        d.parent->setSleep(true);
    }
    runningRequesters().push_back(this);
    d.window->setActiveObject(d.buttons.front());
    runModal(*d.window);
    runningRequesters().pop_back();
    if (sleepParent) {
        d.parent->setSleep(false);
    }
    return d.choice;
}

Window& Requester::window() {
    return *m_impl->window;
}

Text& Requester::body() {
    return *m_impl->body;
}

Button& Requester::button() {
    return *m_impl->buttons.front();
}

Button& Requester::button(std::size_t number) {
    return *m_impl->buttons.at(number);
}

std::size_t Requester::buttonCount() const {
    return m_impl->buttons.size();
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

int askRequester(Window* parent, std::string_view title, std::string_view body,
                 const std::vector<std::string>& buttonLabels) {
    Requester requester(parent, title, body, buttonLabels);
    return requester.run();
}

}  // namespace tk
