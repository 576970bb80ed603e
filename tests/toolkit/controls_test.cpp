#include <QApplication>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/button_bar.h"
#include "toolkit/group.h"
#include "toolkit/list.h"
#include "toolkit/string_field.h"
#include "toolkit/text.h"
#include "toolkit/window.h"

namespace {

// One open window whose root group the test fills.
class Controls : public ::testing::Test {
protected:
    void SetUp() override { root = &window.setRoot(std::make_unique<tk::Group>()); }
    void show() { window.open(); }

    tk::Window window;
    tk::Group* root = nullptr;
};

TEST_F(Controls, TextShowsEscapesAsStylesUnlessPlain) {
    tk::Text& text = root->addNew<tk::Text>(
        "\x1b"
        "bAnn\x1bn retweeted \x01"
        "Bob");
    EXPECT_EQ(text.contents(),
              "\x1b"
              "bAnn\x1bn retweeted \x01"
              "Bob");
    EXPECT_EQ(text.shownText(), "Ann retweeted Bob");
    text.setPlain(true);
    EXPECT_EQ(text.shownText(), text.contents());
    text.setBold(true);
    EXPECT_TRUE(text.bold());
}

// Pixels of the text's picture near `colour` (antialiased edges are not).
int pixelsOfColour(const tk::Text& text, tk::Rgb colour) {
    const QImage image = text.qwidget()->grab().toImage();
    int found = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            found += std::abs(pixel.red() - colour.red) < 30 &&
                     std::abs(pixel.green() - colour.green) < 30 &&
                     std::abs(pixel.blue() - colour.blue) < 30;
        }
    }
    return found;
}

TEST_F(Controls, TextIsPaintedInItsColourUntilItIsTakenBack) {
    for (const char* contents : {"-12",
                                 "\x1b"
                                 "b-\x1b"
                                 "n12"}) {
        SCOPED_TRACE(contents);
        tk::Text& text = root->addNew<tk::Text>(contents);
        show();
        const tk::Rgb normal = text.shownColour();
        EXPECT_EQ(pixelsOfColour(text, tk::kErrorColour), 0);

        text.setColour(tk::kErrorColour);
        EXPECT_EQ(text.colour(), tk::kErrorColour);
        EXPECT_EQ(text.shownColour(), tk::kErrorColour);
        EXPECT_GT(pixelsOfColour(text, tk::kErrorColour), 0);
        text.setContents("-13");
        EXPECT_GT(pixelsOfColour(text, tk::kErrorColour), 0) << "new contents keep the colour";

        text.setColour(std::nullopt);
        EXPECT_EQ(text.colour(), std::nullopt);
        EXPECT_EQ(text.shownColour(), normal);
        EXPECT_EQ(pixelsOfColour(text, tk::kErrorColour), 0);
    }
}

TEST_F(Controls, ControlsMadeAfterTheFontChangesShowInTheNewFont) {
    const QFont saved = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 15));
    QApplication::processEvents();  // Qt tells the widgets of a new font by posted events
    tk::Text& text = root->addNew<tk::Text>("later");
    show();
    EXPECT_EQ(text.qwidget()->font().pointSize(), 15);
    QApplication::setFont(saved);
    QApplication::processEvents();
    EXPECT_EQ(text.qwidget()->font().pointSize(), saved.pointSize());
}

TEST_F(Controls, ButtonRunsItsHookWhenReleasedOnly) {
    tk::Button& button = root->addNew<tk::Button>("_Send");
    int released = 0;
    button.setOnRelease([&] { ++released; });
    EXPECT_FALSE(button.click()) << "the window is not open";
    show();
    ASSERT_TRUE(button.press());
    EXPECT_TRUE(button.pressed());
    EXPECT_EQ(released, 0);
    ASSERT_TRUE(button.release());
    EXPECT_EQ(released, 1);
    EXPECT_EQ(button.label(), "_Send");
}

TEST_F(Controls, DisabledOrHiddenButtonTakesNoInput) {
    tk::Button& button = root->addNew<tk::Button>("OK");
    int released = 0;
    button.setOnRelease([&] { ++released; });
    show();
    button.setDisabled(true);
    EXPECT_TRUE(button.disabled());
    EXPECT_FALSE(button.click());
    button.setDisabled(false);
    button.setHidden(true);
    EXPECT_TRUE(button.hidden());
    EXPECT_FALSE(button.click());
    EXPECT_EQ(released, 0);
}

TEST_F(Controls, StringFieldTakesTypedTextInTheSystemCharacterSet) {
    tk::StringField& field = root->addNew<tk::StringField>();
    show();
    field.setContents("caf");
    ASSERT_TRUE(field.type("\xe9 \xbd"));
    EXPECT_EQ(field.contents(), "caf\xe9 \xbd");
}

TEST_F(Controls, SecretFieldShowsPlaceholdersButKeepsTheCharacters) {
    tk::StringField& field = root->addNew<tk::StringField>();
    field.setSecret(true);
    show();
    field.type("s3cr\xe9t");
    EXPECT_EQ(field.contents(), "s3cr\xe9t");
    const auto* edit = static_cast<const QLineEdit*>(field.qwidget());
    EXPECT_FALSE(edit->displayText().contains(QStringLiteral("s3cr")));
    EXPECT_EQ(edit->displayText().size(), 6);
}

TEST_F(Controls, ReturnRunsTheHookAndCanMoveToTheNextField) {
    tk::StringField& name = root->addNew<tk::StringField>();
    root->addNew<tk::Text>("not in the chain");
    tk::StringField& password = root->addNew<tk::StringField>();
    int returns = 0;
    name.setOnReturn([&] { ++returns; });
    name.setAdvanceOnReturn(true);
    show();
    window.setActiveObject(&name);
    ASSERT_TRUE(name.pressReturn());
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(window.activeObject(), &password);
}

TEST_F(Controls, DisabledFieldIsSkippedAndTakesNoTyping) {
    tk::StringField& name = root->addNew<tk::StringField>();
    name.setContents("carol");
    name.setDisabled(true);
    show();
    EXPECT_FALSE(name.type("x"));
    EXPECT_EQ(name.contents(), "carol");
}

// A list over names that it must refer to, not copy.
class ListTest : public Controls {
protected:
    void SetUp() override {
        Controls::SetUp();
        list = &root->addNew<tk::List>();
        list->setOnChoose([this](int index) { chosen.push_back(index); });
        list->setEntries(names, 3);
        show();
    }

    const char* names[3] = {"alice", "bob", "carol"};
    tk::List* list = nullptr;
    std::vector<int> chosen;
};

TEST_F(ListTest, RefersToTheGivenTextsWithNothingActive) {
    EXPECT_EQ(list->entryCount(), 3u);
    EXPECT_EQ(list->entry(1), names[1]);
    EXPECT_EQ(list->entry(3), nullptr);
    EXPECT_EQ(list->active(), -1);
}

TEST_F(ListTest, ClickMakesAnEntryActive) {
    ASSERT_TRUE(list->click(1));
    EXPECT_EQ(list->active(), 1);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(ListTest, DoubleClickChoosesTheEntry) {
    ASSERT_TRUE(list->doubleClick(2));
    EXPECT_EQ(list->active(), 2);
    EXPECT_EQ(chosen, (std::vector<int>{2}));
}

TEST_F(ListTest, ReturnChoosesTheActiveEntryOnly) {
    list->pressReturn();
    EXPECT_TRUE(chosen.empty()) << "nothing is active";
    list->setActive(0);
    list->pressReturn();
    EXPECT_EQ(chosen, (std::vector<int>{0}));
}

TEST_F(ListTest, FirstCursorKeyStartsAtTheTop) {
    window.setActiveObject(list);
    ASSERT_TRUE(list->pressCursorDown());
    EXPECT_EQ(list->active(), 0);
    list->pressCursorDown();
    EXPECT_EQ(list->active(), 1);
}

TEST_F(ListTest, RefillingClearsTheActiveEntry) {
    list->setActive(2);
    const char* others[] = {"dave"};
    list->setEntries(others, 1);
    EXPECT_EQ(list->active(), -1);
    EXPECT_EQ(list->entry(0), others[0]);
}

TEST_F(Controls, TwoUnderscoresShowOneAndAFlatButtonLooksLikeALink) {
    tk::Button& button = root->addNew<tk::Button>("in reply to @long__name");
    EXPECT_EQ(button.shownLabel(), "in reply to @long_name");
    EXPECT_EQ(button.label(), "in reply to @long__name");
    button.setLabel("Fish && _chips");
    EXPECT_EQ(button.shownLabel(), "Fish && chips");
    EXPECT_FALSE(button.flat());
    button.setFlat(true);
    EXPECT_TRUE(button.flat());
    EXPECT_TRUE(button.qwidget()->font().underline());
    button.setFlat(false);
    EXPECT_FALSE(button.qwidget()->font().underline());
    int released = 0;
    button.setOnRelease([&] { ++released; });
    button.setFlat(true);
    show();
    ASSERT_TRUE(button.click());
    EXPECT_EQ(released, 1);
}

TEST_F(Controls, ABarButtonsLabelChangesBesideItsImage) {
    const std::string image = toolkit_test::outputPath("bar-image.png");
    tk::Text sample("x");
    ASSERT_TRUE(sample.renderToPng(image));
    tk::ButtonBar& bar = root->addNew<tk::ButtonBar>();
    const std::filesystem::path file(image);
    bar.setImages(file.parent_path().string(), {file.filename().string()});
    bar.addButton({1, 0, "", "Like this tweet.", false, false, true});
    bar.addButton({2, -1, "", "No image.", false, false, false});
    bar.addButton({3, -1, "", "No image, a count beside.", false, false, true});
    auto style = [&](int id) {
        for (QToolButton* button : bar.qwidget()->findChildren<QToolButton*>()) {
            if (button->toolTip().toStdString() == bar.buttonHelp(id)) {
                return std::make_pair(button->toolButtonStyle(), button->text().toStdString());
            }
        }
        return std::make_pair(Qt::ToolButtonFollowStyle, std::string("(none)"));
    };
    EXPECT_EQ(style(1), std::make_pair(Qt::ToolButtonIconOnly, std::string()));
    bar.setButtonLabel(1, "12");
    EXPECT_EQ(bar.buttonLabel(1), "12");
    EXPECT_EQ(style(1), std::make_pair(Qt::ToolButtonTextBesideIcon, std::string("12")));
    bar.setButtonLabel(1, "");
    EXPECT_EQ(style(1), std::make_pair(Qt::ToolButtonIconOnly, std::string()));
    // Without an image the id stands in for an empty label.
    EXPECT_EQ(style(2), std::make_pair(Qt::ToolButtonTextOnly, std::string("2")));
    bar.setButtonLabel(2, "_Two");
    EXPECT_EQ(style(2), std::make_pair(Qt::ToolButtonTextOnly, std::string("&Two")));
    bar.setButtonLabel(2, "");
    EXPECT_EQ(style(2), std::make_pair(Qt::ToolButtonTextOnly, std::string("2")));
    bar.setButtonLabel(3, "7");
    EXPECT_EQ(style(3), std::make_pair(Qt::ToolButtonTextOnly, std::string("3 7")));
}

}  // namespace
