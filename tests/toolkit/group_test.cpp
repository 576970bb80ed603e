#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/application.h"
#include "toolkit/group.h"
#include "toolkit/scroll_area.h"
#include "toolkit/spacer.h"
#include "toolkit/text.h"
#include "toolkit/window.h"

namespace {

TEST(GroupMembers, KeptInOrderAndDisposedOfOneByOne) {
    tk::Group group;
    tk::Text& a = group.addNew<tk::Text>("a");
    tk::Text& b = group.addNew<tk::Text>("b");
    tk::Text& c = group.addNew<tk::Text>("c");
    EXPECT_EQ(group.children(), (std::vector<tk::Widget*>{&a, &b, &c}));
    EXPECT_EQ(b.parentGroup(), &group);

    QPointer<QWidget> shownB = b.qwidget();
    EXPECT_TRUE(group.dispose(b));
    EXPECT_TRUE(shownB.isNull());
    EXPECT_EQ(group.children(), (std::vector<tk::Widget*>{&a, &c}));

    tk::Text outsider("x");
    EXPECT_FALSE(group.dispose(outsider));
    group.disposeAll();
    EXPECT_EQ(group.childCount(), 0u);
}

TEST(GroupMembers, DisposingAGroupDisposesOfItsMembersMembers) {
    auto outer = std::make_unique<tk::Group>();
    tk::Group& inner = outer->addNew<tk::Group>(tk::Orientation::Horizontal);
    QPointer<QWidget> deepest = inner.addNew<tk::Text>("deep").qwidget();
    QPointer<QWidget> innerShown = inner.qwidget();
    outer.reset();
    EXPECT_TRUE(deepest.isNull());
    EXPECT_TRUE(innerShown.isNull());
}

// A window of fixed size whose root holds the given group.
class LaidOut : public ::testing::Test {
protected:
    tk::Group& root(std::unique_ptr<tk::Group> group) {
        tk::Group& added = window.setRoot(std::move(group));
        window.qwidget()->setFixedSize(300, 600);
        return added;
    }
    void show() {
        window.open();
        app.processInput();
    }

    tk::Application app;
    tk::Window window;
};

TEST_F(LaidOut, WeightsShareTheFreeSpace) {
    tk::Group& group = root(std::make_unique<tk::Group>());
    tk::Group& small = group.addNew<tk::Group>();
    tk::Group& large = group.addNew<tk::Group>();
    small.setWeight(15);
    large.setWeight(100);
    show();
    const double ratio = static_cast<double>(large.qwidget()->height()) /
                         static_cast<double>(small.qwidget()->height());
    EXPECT_NEAR(ratio, 100.0 / 15.0, 0.5);
}

TEST_F(LaidOut, GridFillsRowByRow) {
    tk::Group& grid = root(tk::Group::grid(2));
    EXPECT_EQ(grid.columns(), 2);
    tk::Text* cells[4];
    for (auto*& cell : cells) {
        cell = &grid.addNew<tk::Text>("cell");
    }
    show();
    const QRect topLeft = cells[0]->qwidget()->geometry();
    const QRect topRight = cells[1]->qwidget()->geometry();
    const QRect bottomLeft = cells[2]->qwidget()->geometry();
    EXPECT_EQ(topRight.top(), topLeft.top());
    EXPECT_GT(topRight.left(), topLeft.left());
    EXPECT_EQ(bottomLeft.left(), topLeft.left());
    EXPECT_GT(bottomLeft.top(), topLeft.top());
}

TEST_F(LaidOut, ChangeModeLaysOutOnceAtTheEnd) {
    tk::Group& group = root(std::make_unique<tk::Group>());
    group.addNew<tk::Text>("before");
    show();
    group.beginChange();
    group.disposeAll();
    tk::Text& one = group.addNew<tk::Text>("one");
    tk::Text& two = group.addNew<tk::Text>("two");
    app.processInput();
    EXPECT_TRUE(group.changing());
    EXPECT_EQ(one.qwidget()->geometry(), two.qwidget()->geometry()) << "not laid out yet";
    group.endChange();
    app.processInput();
    EXPECT_FALSE(group.changing());
    EXPECT_LT(one.qwidget()->geometry().bottom(), two.qwidget()->geometry().top());
}

// Counts the resize events each widget receives.
class ResizeCounter : public QObject {
public:
    std::map<const QObject*, int> resizes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            ++resizes[watched];
        }
        return false;
    }
};

TEST_F(LaidOut, MembersAddedInChangeModeAreShownAtTheirPlacesOnceItEnds) {
    // A page of framed members, taller than the area that scrolls them, added to a shown group.
    tk::Group& group = root(std::make_unique<tk::Group>());
    tk::Group& content = group.addNew<tk::ScrollArea>().content();
    show();
    content.beginChange();
    std::vector<tk::Group*> members;
    std::vector<tk::Text*> texts;
    for (int i = 0; i < 30; ++i) {
        tk::Group& member = content.addNew<tk::Group>();
        member.setFrame(tk::Frame::Group);
        member.setFrameTitle("member " + std::to_string(i));
        texts.push_back(&member.addNew<tk::Text>("a line of text in member " + std::to_string(i)));
        members.push_back(&member);
    }
    tk::Text& hiddenOne = content.addNew<tk::Text>("hidden");
    hiddenOne.setHidden(true);
    ResizeCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    content.endChange();

    for (std::size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(i);
        const QWidget* member = members[i]->qwidget();
        EXPECT_TRUE(member->isVisible()) << "shown as the change ends";
        if (i > 0) {
            EXPECT_LT(members[i - 1]->qwidget()->geometry().bottom(), member->geometry().top());
        }
        // Each laid out once, at its place; not first at a size it never keeps.
        EXPECT_EQ(counter.resizes[member], 1);
        EXPECT_EQ(counter.resizes[texts[i]->qwidget()], 1);
    }
    EXPECT_FALSE(hiddenOne.qwidget()->isVisible()) << "hidden by the program, it stays so";

    const QRect last = members.back()->qwidget()->geometry();
    app.processInput();
    QCoreApplication::instance()->removeEventFilter(&counter);
    EXPECT_EQ(members.back()->qwidget()->geometry(), last);
    EXPECT_EQ(counter.resizes[members.front()->qwidget()], 1) << "nothing laid out again";
}

TEST_F(LaidOut, FixedHeightSpacer) {
    tk::Group& group = root(std::make_unique<tk::Group>());
    tk::Spacer& spacer = group.addNew<tk::Spacer>();
    spacer.setFixedHeight(1);
    group.addNew<tk::Spacer>();
    show();
    EXPECT_EQ(spacer.qwidget()->height(), 1);
    EXPECT_EQ(spacer.fixedHeight(), 1);
}

TEST_F(LaidOut, APictureOfTheWindowShowsWhatWaitedToBeLaidOut) {
    tk::Group& group = root(std::make_unique<tk::Group>());
    tk::Spacer& grows = group.addNew<tk::Spacer>();
    grows.setFixedHeight(20);
    tk::Text& below = group.addNew<tk::Text>("below");
    group.addNew<tk::Spacer>();
    show();
    ASSERT_LT(below.qwidget()->y(), 100);

    // As a picture that has just arrived grows its place: the layout waits for the next pass.
    grows.setFixedHeight(200);
    EXPECT_TRUE(window.renderToPng(toolkit_test::outputPath("laid-out-first.png")));
    EXPECT_GE(below.qwidget()->y(), 200);
}

TEST(GroupLook, FrameTitleAndBackgroundPicture) {
    tk::Group group;
    group.setFrame(tk::Frame::Group);
    group.setFrameTitle("Thu Apr 06 15:24:15 +0000 2017");
    EXPECT_EQ(group.frameTitle(), "Thu Apr 06 15:24:15 +0000 2017");
    EXPECT_EQ(group.frame(), tk::Frame::Group);

    group.setBackground("/nonexistent/tweet.jpg");
    EXPECT_EQ(group.background(), "/nonexistent/tweet.jpg");
    EXPECT_FALSE(group.showsBackgroundPicture()) << "a missing file shows no picture";

    const std::string picture = toolkit_test::outputPath("background.png");
    tk::Text sample("background");
    ASSERT_TRUE(sample.renderToPng(picture));
    group.setBackground(picture);
    EXPECT_TRUE(group.showsBackgroundPicture());
    group.setBackground("");
    EXPECT_FALSE(group.showsBackgroundPicture());
}

TEST(GroupLook, HighlightAroundAndAccentDownTheLeftEdge) {
    tk::Group group;
    group.setFrame(tk::Frame::Group);
    group.addNew<tk::Text>("marked");
    group.qwidget()->resize(200, 60);
    const QColor mark = group.qwidget()->palette().color(QPalette::Highlight);
    struct Case {
        bool highlighted;
        bool accented;
    };
    for (const Case c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.highlighted) + std::to_string(c.accented));
        group.setHighlighted(c.highlighted);
        group.setAccented(c.accented);
        EXPECT_EQ(group.highlighted(), c.highlighted);
        EXPECT_EQ(group.accented(), c.accented);
        const QImage shown = group.qwidget()->grab().toImage();
        const int middle = shown.height() / 2;
        // The right edge shows the border only; the left edge shows either mark.
        EXPECT_EQ(shown.pixelColor(shown.width() - 2, middle) == mark, c.highlighted);
        EXPECT_EQ(shown.pixelColor(1, middle) == mark, c.highlighted || c.accented);
        EXPECT_NE(shown.pixelColor(shown.width() / 2, middle), mark) << "the members show";
    }
}

}  // namespace
