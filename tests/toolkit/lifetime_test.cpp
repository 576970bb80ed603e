#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/button_bar.h"
#include "toolkit/editor.h"
#include "toolkit/group.h"
#include "toolkit/list.h"
#include "toolkit/picture.h"
#include "toolkit/scroll_area.h"
#include "toolkit/spacer.h"
#include "toolkit/string_field.h"
#include "toolkit/text.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

// Controls destroyed by their own hooks, the way the timeline replaces the tweet views whose
// buttons and texts asked for the load. Input arrives through the window; these tests run
// under valgrind as well, which sees a read of freed memory inside Qt's own handlers.
namespace {

constexpr int kInfoButton = 3;

// One tweet-view-like control: a titled frame holding a bar of image-only buttons with the
// name, a picture, a read-only text and a row of photos.
struct View {
    tk::Group* frame = nullptr;
    tk::ButtonBar* buttons = nullptr;
    tk::Editor* text = nullptr;
    tk::Picture* photo = nullptr;
    QPointer<QWidget> shown;  // the Qt side of the frame, to see when it has gone
};

class Lifetime : public ::testing::Test {
protected:
    void SetUp() override {
        window = &app.adopt(std::make_unique<tk::Window>());
        tk::Group& root = window->setRoot(std::make_unique<tk::Group>());
        area = &root.addNew<tk::ScrollArea>();
        content = &area->content();
        replaceContent();
        window->qwidget()->resize(420, 360);
        window->open();
        settle();
    }

    View addView(const std::string& date, const std::string& text) {
        View view;
        view.frame = &content->addNew<tk::Group>();
        view.frame->setFrame(tk::Frame::Group);
        view.frame->setFrameTitle(date);
        tk::Group& grid = view.frame->add(tk::Group::grid(2));
        grid.addNew<tk::Group>(tk::Orientation::Horizontal).addNew<tk::Spacer>();
        tk::Group& header = grid.addNew<tk::Group>(tk::Orientation::Horizontal);
        view.buttons = &header.addNew<tk::ButtonBar>();
        view.buttons->setImages(toolkit_test::outputPath("no-icons"),
                                {"retweet.png", "AddUser.png", "RemoveUser.png", "InfoUser.png"});
        view.buttons->addButton({2, 0, "", "Retweet this tweet."});
        view.buttons->addButton({kInfoButton, 3, "", "Show more infos about this user."});
        header.addNew<tk::Text>(
            "\x1b"
            "bAnn");
        grid.addNew<tk::Picture>();
        view.text = &grid.addNew<tk::Editor>();
        view.text->setReadOnly(true);
        view.text->setContents(text);
        view.text->setRows(5);
        tk::Group& photos = view.frame->addNew<tk::Group>(tk::Orientation::Horizontal);
        view.photo = &photos.addNew<tk::Picture>(photoFile());
        photos.addNew<tk::Spacer>().setFixedHeight(1);
        view.shown = view.frame->qwidget();
        return view;
    }

    // What a timeline load does: the old views go, new ones come.
    void replaceContent() {
        content->beginChange();
        content->disposeAll();
        views.clear();
        views.push_back(addView("Thu Apr 06 15:24:15 +0000 2017", "hello \x1bu\x1bp[6]@bob"));
        views.push_back(addView("Fri Apr 07 09:00:00 +0000 2017", "second"));
        content->endChange();
        ++loads;
    }

    void postReload() {
        app.post([this] { replaceContent(); });
    }

    // Input passes until nothing is left to do.
    void settle() {
        for (int pass = 0; pass < 20 && !app.processInput().wait; ++pass) {
        }
    }

    static std::string photoFile() {
        const std::string path = toolkit_test::outputPath("lifetime_photo.png");
        tk::Text sample("photo");
        sample.renderToPng(path);
        return path;
    }

    QPoint centreInWindow(const tk::Widget& control) const {
        const QWidget* shown = control.qwidget();
        return shown->mapTo(window->qwidget(), shown->rect().center());
    }

    tk::Application app;
    tk::Window* window = nullptr;
    tk::ScrollArea* area = nullptr;
    tk::Group* content = nullptr;
    std::vector<View> views;
    int loads = 0;
};

TEST_F(Lifetime, InfoButtonThatPostsTheReloadReplacesThePageAfterItsClick) {
    View first = views.front();
    first.buttons->setOnRelease(kInfoButton, [this] { postReload(); });
    tk::Toolkit::scheduleInput([&] { EXPECT_TRUE(first.buttons->clickButton(kInfoButton)); });
    settle();
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(first.shown.isNull()) << "the old view's Qt side is gone after the click";
    EXPECT_EQ(content->childCount(), 2u);
}

TEST_F(Lifetime, RealClickThroughTheWindowDefersTheReloadToTheInputPass) {
    View first = views.front();
    first.buttons->setOnRelease(kInfoButton, [this] { postReload(); });
    QWidget* button = nullptr;
    for (QWidget* child : first.buttons->qwidget()->findChildren<QWidget*>()) {
        if (child->toolTip().startsWith(QStringLiteral("Show more"))) {
            button = child;
        }
    }
    ASSERT_NE(button, nullptr);
    const QPoint at = button->mapTo(window->qwidget(), button->rect().center());
    QTest::mouseClick(window->qwidget()->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(loads, 1) << "the reload waits for the input pass";
    settle();
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(first.shown.isNull());
}

TEST_F(Lifetime, DoubleClickedTextThatPostsTheReloadReplacesThePage) {
    View first = views.front();
    std::string clickedLine;
    first.text->setOnDoubleClick([&](const std::string& line, std::size_t) {
        clickedLine = line;
        postReload();
    });
    tk::Toolkit::scheduleInput([&] { EXPECT_TRUE(first.text->doubleClickAt(0, 8)); });
    settle();
    EXPECT_EQ(clickedLine, "hello @bob");
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(first.shown.isNull());
}

TEST_F(Lifetime, DoubleClickSynthesisedByQtFromTwoClicksOfTheWindow) {
    int doubleClicks = 0;
    views.front().text->setOnDoubleClick([&](const std::string&, std::size_t) {
        ++doubleClicks;
        postReload();
    });
    const QPoint at = centreInWindow(*views.front().text);
    QWindow* shown = window->qwidget()->windowHandle();
    QTest::mouseDClick(shown, Qt::LeftButton, {}, at);
    settle();
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(loads, 2);
}

TEST_F(Lifetime, ClickablePhotoThatReplacesThePageDirectlyInItsHook) {
    View first = views.front();
    first.photo->setOnRelease([this] { replaceContent(); });
    tk::Toolkit::scheduleInput([&] { EXPECT_TRUE(first.photo->click()); });
    settle();
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(first.shown.isNull());
}

TEST_F(Lifetime, SetUpHookThatPostsTheDisposalOfItsOwnEditor) {
    tk::EditorHooks hooks;
    hooks.setup = [this](tk::Editor& editor) {
        tk::Group* holder = editor.parentGroup();
        app.post([holder, &editor] { holder->dispose(editor); });
        return true;
    };
    int cleanups = 0;
    hooks.cleanup = [&](tk::Editor&) {
        ++cleanups;
        app.post([this] { postReload(); });
    };
    tk::EditorClass editorClass(std::move(hooks));
    tk::Group& holder = content->addNew<tk::Group>();
    tk::Editor& editor = holder.add(editorClass.create());
    editor.setContents("shown once");
    const QPointer<QWidget> editorShown = editor.qwidget();
    settle();
    EXPECT_TRUE(editorShown.isNull()) << "disposed of by the call its set-up posted";
    EXPECT_EQ(cleanups, 1);
    EXPECT_EQ(loads, 2) << "the call posted by the clean-up ran too";
}

// A hook that disposes of its own control, for every kind of control that runs hooks.
struct SelfDisposal {
    const char* name;
    // Builds the control in `holder`, gives it a hook that disposes of it, and returns the
    // input that fires the hook.
    std::function<std::function<bool()>(tk::Group& holder)> build;
};

std::function<bool()> disposingButton(tk::Group& holder) {
    tk::Button& button = holder.addNew<tk::Button>("_Go");
    button.setOnRelease([&holder, &button] { holder.dispose(button); });
    return [&button] { return button.click(); };
}

std::function<bool()> disposingBarButton(tk::Group& holder) {
    tk::ButtonBar& bar = holder.addNew<tk::ButtonBar>();
    bar.addButton({1, -1, "Info", "Info"});
    bar.setOnRelease(1, [&holder, &bar] { holder.dispose(bar); });
    return [&bar] { return bar.clickButton(1); };
}

std::function<bool()> disposingPicture(tk::Group& holder) {
    tk::Picture& picture =
        holder.addNew<tk::Picture>(toolkit_test::outputPath("lifetime_photo.png"));
    picture.setOnRelease([&holder, &picture] { holder.dispose(picture); });
    return [&picture] { return picture.click(); };
}

std::function<bool()> disposingEditor(tk::Group& holder) {
    tk::Editor& editor = holder.addNew<tk::Editor>();
    editor.setContents("double-click me");
    editor.setReadOnly(true);
    editor.setOnDoubleClick(
        [&holder, &editor](const std::string&, std::size_t) { holder.dispose(editor); });
    return [&editor] { return editor.doubleClickAt(0, 2); };
}

std::function<bool()> disposingList(tk::Group& holder) {
    static const char* const names[] = {"alice", "bob"};
    tk::List& list = holder.addNew<tk::List>();
    list.setEntries(names, 2);
    list.setOnChoose([&holder, &list](int) { holder.dispose(list); });
    return [&list] { return list.doubleClick(1); };
}

std::function<bool()> disposingField(tk::Group& holder) {
    tk::StringField& field = holder.addNew<tk::StringField>();
    field.setOnReturn([&holder, &field] { holder.dispose(field); });
    return [&field] { return field.pressReturn(); };
}

class SelfDisposingHook : public Lifetime, public ::testing::WithParamInterface<SelfDisposal> {};

TEST_P(SelfDisposingHook, DisposesOfItsOwnControlSafely) {
    tk::Group& holder = content->addNew<tk::Group>();
    holder.addNew<tk::Text>("stays");
    const std::function<bool()> fire = GetParam().build(holder);
    settle();
    tk::Toolkit::scheduleInput([&] { EXPECT_TRUE(fire()); });
    settle();
    EXPECT_EQ(holder.childCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryControl, SelfDisposingHook,
                         ::testing::Values(SelfDisposal{"Button", disposingButton},
                                           SelfDisposal{"BarButton", disposingBarButton},
                                           SelfDisposal{"Picture", disposingPicture},
                                           SelfDisposal{"Editor", disposingEditor},
                                           SelfDisposal{"List", disposingList},
                                           SelfDisposal{"StringField", disposingField}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifetime, HookThatReplacesItselfFinishesAndTheNewOneRunsNext) {
    tk::ButtonBar& bar = *views.front().buttons;
    std::vector<std::string> ran;
    bar.setOnRelease(kInfoButton, [&, label = std::string(200, 'x')] {
        bar.setOnRelease(kInfoButton, [&] { ran.push_back("second"); });
        ran.push_back("first " + std::to_string(label.size()));  // its captures are still there
    });
    tk::Toolkit::scheduleInput([&] { bar.clickButton(kInfoButton); });
    tk::Toolkit::scheduleInput([&] { bar.clickButton(kInfoButton); });
    settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"first 200", "second"}));
}

TEST_F(Lifetime, ClosingTheWindowFromAHookOfItsOwnContent) {
    views.front().buttons->setOnRelease(kInfoButton, [this] { window->close(); });
    tk::Toolkit::scheduleInput([this] { views.front().buttons->clickButton(kInfoButton); });
    settle();
    EXPECT_FALSE(window->isOpen());
}

}  // namespace
