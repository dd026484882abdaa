/*
 * Checks a bar that shows a folder path as a row of buttons: home, an overflow button, and one
 * button for each folder. Setting a path builds the segments, layout decides which of them fit,
 * and choosing an element reports the folder's full path to a callback. Most tests use a bar
 * without a window manager and lay it out by hand; the last two put one on the screen to click it
 * and to look at its pixels.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PathBar.h"
#include "Zava/Graphics/GUI/Components/PathElementButton.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

class PathBarTest : public kivtest::GuiTest {
protected:
    PathBarTest() : GuiTest(320, 120) {}

    void SetUp() override {
        GuiTest::SetUp();
        // Built under the fixture's display and fonts.
        bar = std::make_unique<Gui::PathBar>();
        // The chosen paths are collected in order, so a test can compare them all at once.
        bar->setOnPathChosen([this](const std::string& path) { chosen.push_back(path); });
    }

    // No manager draws this bar, so the layout that a frame would bring is asked for here.
    void placeBar(int width) {
        bar->setPosition(0, 0);
        bar->setSize(width, mmToPx(8.18));
        bar->layoutIfDirty();
    }

    void TearDown() override {
        bar.reset();
        GuiTest::TearDown();
    }

    std::unique_ptr<Gui::PathBar> bar;
    std::vector<std::string> chosen;
};

TEST_F(PathBarTest, AnEmptyRelativePathShowsOnlyHomeAsCurrent) {
    EXPECT_EQ(bar->className(), "PathBar");
    bar->setPath("/data/root", "");
    placeBar(300);
    EXPECT_TRUE(bar->getSegments().empty());
    EXPECT_TRUE(bar->getHome().button->isVisible());
    EXPECT_TRUE(bar->getHome().button->isCurrent());
    EXPECT_FALSE(bar->getOverflow().button->isVisible());
    EXPECT_EQ(bar->getHome().button->width(), mmToPx(10.0));
    // Home stands for the root itself, and its path is reported with a slash at the end.
    bar->choose(Gui::PathBar::HOME_ELEMENT);
    EXPECT_EQ(chosen, (std::vector<std::string>{"/data/root/"}));
}

TEST_F(PathBarTest, KeptFoldersKeepTheirElementsAndScrollPositions) {
    bar->setPath("/r", "/a/b/c");
    ASSERT_EQ(bar->getSegments().size(), 3u);
    // The scroll position is stored with the last folder of the path, here c, and is lost when c
    // leaves the path.
    bar->rememberScroll(0.75);
    // Kept to compare later: the same button, not an equal new one, must still stand for the
    // folder.
    const auto a = bar->getSegments()[0].button;
    const auto b = bar->getSegments()[1].button;
    bar->setPath("/r", "a/b");
    bar->rememberScroll(0.5);
    // Backslashes separate folders too. The folders a and b are shared with the path before and
    // keep their elements, while d is new and starts with scroll position 0.
    bar->setPath("/r", "a\\b\\d");
    ASSERT_EQ(bar->getSegments().size(), 3u);
    EXPECT_EQ(bar->getSegments()[0].button, a);
    EXPECT_EQ(bar->getSegments()[1].button, b);
    EXPECT_DOUBLE_EQ(bar->getSegments()[1].scrollPosition, 0.5);
    EXPECT_EQ(bar->getSegments()[2].name, "d");
    EXPECT_DOUBLE_EQ(bar->getRememberedScroll(), 0.0);
    // Going back up makes b the last folder again, and its 0.5 returns.
    bar->setPath("/r", "a/b");
    EXPECT_DOUBLE_EQ(bar->getRememberedScroll(), 0.5);
    placeBar(300);
    EXPECT_TRUE(bar->getSegments()[1].button->isCurrent());
    EXPECT_FALSE(bar->getHome().button->isCurrent());
    // Old buttons left the children.
    EXPECT_EQ(bar->children().size(), 4u);
    // Folders are numbered from 2, so 2 is a and 3 is b. The path reported runs from the root down
    // to the folder chosen.
    bar->choose(2);
    bar->choose(3);
    EXPECT_EQ(chosen, (std::vector<std::string>{"/r/a/", "/r/a/b/"}));
}

TEST_F(PathBarTest, ALongPathShowsHomeOverflowAndTheLastFolders) {
    bar->setPath("/r", "first/second/third/fourth/fifth/sixth");
    placeBar(200);
    const int first = bar->firstVisibleSegment();
    ASSERT_GT(first, 0);
    EXPECT_TRUE(bar->getOverflow().button->isVisible());
    // The visible elements stand side by side without gaps, so each has to start where the widths
    // added so far end. Hidden folders add nothing.
    int right = bar->getHome().button->width() + bar->getOverflow().button->width();
    for (int i = 0; i < static_cast<int>(bar->getSegments().size()); ++i) {
        const auto& button = *bar->getSegments()[static_cast<std::size_t>(i)].button;
        EXPECT_EQ(button.isVisible(), i >= first) << i;
        if (i >= first) {
            EXPECT_EQ(button.getPosition().x, right);
            right += button.width();
        }
    }
    EXPECT_LE(right, 200);
    EXPECT_TRUE(bar->getSegments().back().button->isCurrent());
    // "..." goes to the deepest hidden folder.
    bar->choose(Gui::PathBar::OVERFLOW_ELEMENT);
    std::string expected = "/r/";
    // With first = 3 this gives "/r/first/second/third/".
    for (int i = 0; i < first; ++i) {
        expected += bar->getSegments()[static_cast<std::size_t>(i)].name + "/";
    }
    EXPECT_EQ(chosen, (std::vector<std::string>{expected}));
    // Wide enough, every folder shows without the overflow.
    placeBar(2000);
    // Marking the layout dirty forces another pass, which must still show all the folders.
    bar->markLayoutDirty();
    bar->layoutIfDirty();
    EXPECT_EQ(bar->firstVisibleSegment(), 0);
    EXPECT_FALSE(bar->getOverflow().button->isVisible());
}

TEST_F(PathBarTest, AWideNameIsCutInsideItsElement) {
    const std::string name = "a_folder_name_far_too_long_for_any_path_element";
    bar->setPath("/r", name);
    placeBar(300);
    // The bar's layout gives the element its width; the element's own layout then shortens its
    // text.
    bar->getSegments()[0].button->layoutIfDirty();
    // Casting to a reference throws when the button is of another type, which fails the test at
    // once.
    const auto& element = dynamic_cast<const Gui::TextPathElementButton&>(*bar->getSegments()[0].button);
    EXPECT_EQ(element.preferredWidth(), mmToPx(28.86));
    EXPECT_EQ(element.width(), mmToPx(28.86));
    const std::string& shown = element.getShownText();
    // Without this check the subtraction of 3 below could wrap around, as sizes are unsigned.
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_EQ(name.substr(0, shown.size() - 3), shown.substr(0, shown.size() - 3));
    EXPECT_LT(element.getTextStyle().getTextWidth(shown), element.width());

    TextStyle style = element.getTextStyle();
    EXPECT_EQ(Gui::TextPathElementButton::elide("ab", style, 1000), "ab");
    // A width of 1 fits nothing, yet five characters are kept before the dots. A shorter text such
    // as "abc" stays whole and gets the dots as well.
    EXPECT_EQ(Gui::TextPathElementButton::elide("abcdefgh", style, 1), "abcde...");
    EXPECT_EQ(Gui::TextPathElementButton::elide("abc", style, 1), "abc...");
}

TEST_F(PathBarTest, ClickingAnElementChoosesItsFolder) {
    auto manager = makeManager();
    Gui::PathBar onScreen;
    std::vector<std::string> paths;
    onScreen.setOnPathChosen([&paths](const std::string& path) { paths.push_back(path); });
    onScreen.setPath("/r", "x/y");
    onScreen.setPosition(0, 120);
    onScreen.setSize(320, mmToPx(8.18));
    manager->addChild(&onScreen);
    // The frame lays out the bar, so the button has its place before the click is worked out from
    // it.
    drawFrame(*manager);
    kivtest::GuiDriver driver(*manager);
    const auto& x = *onScreen.getSegments()[0].button;
    driver.click(x.left() + x.width() / 2, x.top() - x.height() / 2);
    EXPECT_EQ(paths, (std::vector<std::string>{"/r/x/"}));
    // The bar is declared after the manager and so is destroyed before it; it must leave the
    // children first.
    manager->removeAllChildren();
}

TEST_F(PathBarTest, AHoveredElementGetsBlueBoldEdgesOnBothSides) {
    auto manager = makeManager();
    Gui::PathBar onScreen;
    onScreen.setPath("/r", "x/y");
    onScreen.setPosition(0, 120);
    onScreen.setSize(320, mmToPx(8.18));
    manager->addChild(&onScreen);
    drawFrame(*manager);
    const auto& x = *onScreen.getSegments()[0].button;
    const int half = x.getArrowWidth() / 2;
    const int middle = x.top() - x.height() / 2;
    const Color& b = GuiColors::dlsBlue;
    // Turns the colour parts from 0..1 into 0..255. Adding 0.5 rounds to the nearest: 0.5 becomes
    // 127.5 + 0.5 = 128.
    const std::array<int, 4> blue{static_cast<int>(b.r * 255.0f + 0.5f), static_cast<int>(b.g * 255.0f + 0.5f),
                                  static_cast<int>(b.b * 255.0f + 0.5f), 255};
    // Near the chevron's tip on each side of the element: its left notch and its right point.
    const auto blueNear = [&](int tipX) {
        // Looks at four columns and three rows ending at the tip, and one pixel close enough to
        // the blue is sufficient.
        for (int px = tipX - 3; px <= tipX; ++px) {
            for (int py = middle - 1; py <= middle + 1; ++py) {
                if (kivtest::nearColor(pixel(px, py), blue, 24)) {
                    return true;
                }
            }
        }
        return false;
    };
    // The edges reach half an arrow width past the element's sides. With an arrow 10 wide, the
    // tips lie at left - 5 + 10 - 1 = left + 4 and at the same distance past the right side.
    const int leftTip = x.left() - half + x.getArrowWidth() - 1;
    const int rightTip = x.left() + x.width() - half + x.getArrowWidth() - 1;
    // Shows that no blue is there beforehand, so the later checks can only pass because of the
    // hover.
    EXPECT_FALSE(blueNear(leftTip)) << "not hovered yet";
    EXPECT_FALSE(blueNear(rightTip)) << "not hovered yet";

    kivtest::GuiDriver driver(*manager);
    driver.move(x.left() + x.width() / 2, middle);
    // Pixels are read from the last drawn frame, so the hover needs a new one to be seen.
    drawFrame(*manager);
    ASSERT_TRUE(x.isHighlighted());

    EXPECT_TRUE(blueNear(leftTip));
    EXPECT_TRUE(blueNear(rightTip));
    manager->removeAllChildren();
}

}  // namespace
