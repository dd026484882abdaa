/*
 * Checks the text cleaner on its own, then the pop-up window that pages through weather text
 * products. The cleaner tests call clean() directly and need no window. The others share a fixture
 * that installs a global map projection, builds a window manager and adds the window under test to
 * it. open() hands over the products with an optional index owned by the caller, and click() pages
 * through the real buttons. Results are read back from the window's getters, the recorded delegate
 * calls, the log and the rendered target.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/floating/TextFloatingWindow.h"
#include "screens/floating/TextProductCleaner.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace textfloatingwindowtest {
namespace {

// The order is part of the contract: in the first case the trailing spaces and line break go
// first, then the band, so the space before the band survives. Trimming after the cut would give
// "TS OBS" without it.
TEST(TextProductCleanerTest, CutsTrailingWhitespaceThenLevelBands) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // A band is a dot, a lower level (SFC, or FL with digits), a hyphen and an FL whose digits may
    // be absent. ".FL-FL100" stays because its lower level has no digits, ".FL100 FL240" because
    // it has no hyphen, and "..SFC-FL1" keeps its first dot.
    const Case cases[] = {
        {"TS OBS .FL100-FL240  \n", "TS OBS "},
        {"SEV ICE .SFC-FL100 MOV E", "SEV ICE  MOV E"},
        {"ISOL CB .FL050-FL", "ISOL CB "},
        {"TOP .SFC-FL", "TOP "},
        {"NO BAND .FL-FL100", "NO BAND .FL-FL100"},
        {"NO BAND .FL100 FL240", "NO BAND .FL100 FL240"},
        {"..SFC-FL1 END", ". END"},
        {"WIND.\r\n\t ", "WIND."},
        {" \n\t", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Gui::TextProductCleaner::clean(c.text), c.expected);
    }
}

TEST(TextProductCleanerTest, HugeTextsAndLinesAreCappedAndCleanedQuickly) {
    std::string megabyte(1024 * 1024, 'A');
    std::string bands;  // one line without breaks, a band start at every few bytes
    // Each round adds 13 bytes, so 7877 rounds give 102401. The ".SFC-" starts run into the next
    // dot or the end of the text and never complete, so a search that rescans the line from each
    // start would show up as time.
    while (bands.size() < 100 * 1024) {
        bands += ".FL1-FL2.SFC-";
    }
    for (const std::string* text : {&megabyte, &bands}) {
        const auto start = std::chrono::steady_clock::now();
        const std::string cleaned = Gui::TextProductCleaner::clean(*text);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
        EXPECT_LE(cleaned.size(), Gui::TextProductCleaner::MAX_TEXT_BYTES);
    }
}

TextProductInfo product(const std::string& title, const std::string& body) {
    TextProductInfo info;
    info.title = title;
    info.body = body;
    return info;
}

/// A 640 x 480 screen over a map of the same height at half a degree per pixel from (0, 0).
class TextFloatingWindowTest : public kivtest::GuiTest {
protected:
    TextFloatingWindowTest() : GuiTest(640, 480) {}

    void SetUp() override {
        GuiTest::SetUp();
        // The base set-up can skip the test, and GoogleTest still calls TearDown() then, which is
        // why the window is checked for null there.
        if (IsSkipped()) {
            return;
        }
        projection.setScreenHeight(480);
        Zava::setMapProjection(&projection);
        manager = makeManager();
        window = std::make_unique<Gui::TextFloatingWindow>();
        manager->addChild(window.get());
    }

    // The manager was given a raw pointer, so the window leaves it before being destroyed. The
    // global projection points at a fixture member and must be reset before the fixture goes.
    void TearDown() override {
        if (window) {
            manager->removeChild(window.get());
        }
        window.reset();
        manager.reset();
        Zava::setMapProjection(nullptr);
        GuiTest::TearDown();
    }

    void open(const std::vector<TextProductInfo>& products, unsigned* index) {
        // At half a degree per pixel, 120 and 100 degrees lie 240 and 200 pixels from the origin,
        // well inside the screen. The index may be null; otherwise paging writes to it, so the
        // variable must outlive the paging.
        window->initialize(products, LatLon(120.0, 100.0), 10, index);
        drawFrame(*manager);
        drawFrame(*manager);
    }

    void click(Gui::Window& button) {
        kivtest::GuiDriver driver(*manager);
        // The y axis points up, so the button's centre is half its height below its top.
        driver.click(button.left() + button.width() / 2, button.top() - button.height() / 2);
        drawFrame(*manager);
    }

    Zava::FixedMapProjection projection{0.0, 0.0, 0.0, 0.0, 0.5};
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::TextFloatingWindow> window;
};

const std::vector<TextProductInfo> kFive{product("A", "short"), product("B", "b"), product("C", "c"), product("D", "d"),
                                         product("E", "e")};

// Without products nothing is opened, and the null index does no harm.
TEST_F(TextFloatingWindowTest, AnEmptyListKeepsTheWindowAsItWas) {
    window->initialize({}, LatLon(1.0, 1.0), 10, nullptr);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(TextFloatingWindowTest, OneProductHasNoPagingAndNoPageLabel) {
    open({product("SIGMET", "TS OBS .FL100-FL240  \n")}, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->getBackButton().isEnabled());
    EXPECT_FALSE(window->getForwardButton().isEnabled());
    EXPECT_EQ(window->getPageLabel(), "");
    EXPECT_EQ(window->getProducts().front().body, "TS OBS ");
    EXPECT_EQ(window->width(), mmToPx(Gui::TextFloatingWindow::WIDTH_MM));
}

// Paging wraps at both ends: back from 0 gives 4, forward from 4 gives 0, and two more steps give
// 2. The label counts from one, so index 4 reads "5/5".
TEST_F(TextFloatingWindowTest, PagingFiveProductsKeepsTheCallersIndexInStep) {
    unsigned index = 0;
    open(kFive, &index);
    ASSERT_TRUE(window->getBackButton().isEnabled());
    click(window->getBackButton());
    EXPECT_EQ(window->getIndex(), 4);
    EXPECT_EQ(index, 4U);
    EXPECT_EQ(window->getPageLabel(), "5/5");
    click(window->getForwardButton());
    EXPECT_EQ(index, 0U);
    click(window->getForwardButton());
    click(window->getForwardButton());
    EXPECT_EQ(index, 2U);
    EXPECT_TRUE(window->isVisible());

    window->hide();
    open(kFive, &index);
    EXPECT_EQ(window->getIndex(), 2) << "reopening starts at the caller's index";
    // The start page is read from the caller's variable at each opening; 7 is past the last index,
    // 4, and falls back to 0.
    index = 7;
    open(kFive, &index);
    EXPECT_EQ(window->getIndex(), 0) << "an index beyond the list starts again at the first";
}

// The second body is 20 x 34 = 680 characters against five in the first, so a height fitted to the
// current page alone would jump. With two products a step in either direction reaches the other
// one.
TEST_F(TextFloatingWindowTest, TheHeightStaysWhilePaging) {
    std::string longText;
    for (int i = 0; i < 20; ++i) {
        longText += "SEV TURB FCST BTN FL240 AND FL380 ";
    }
    open({product("A", "short"), product("B", longText)}, nullptr);
    const int height = window->height();
    window->step(false);
    EXPECT_EQ(window->height(), height);
}

TEST_F(TextFloatingWindowTest, HidingClearsTheMapLayers) {
    open(kFive, nullptr);
    // Drops the calls recorded while opening, so the count below covers the hiding alone.
    delegate.clear();
    window->hide();
    EXPECT_EQ(delegate.count("ClearMapLayers"), 1);
}

TextProductInfo withHazards(TextProductInfo info, std::vector<std::int32_t> ids) {
    info.symbolIds = std::move(ids);
    return info;
}

TEST_F(TextFloatingWindowTest, EachKnownHazardGetsAnIconInOrderAndTheTitleFollowsThem) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> ids;
        std::vector<std::int32_t> shown;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"only the unknown phenomenon", {11, 11}, {}},
        {"a PIREP's icing and turbulence", {101, 202}, {101, 202}},
        {"the unknown phenomenon skipped in between", {8, 11, 4}, {8, 4}},
        {"a number without a picture", {8, 9999}, {8}},
    };
    const int m = window->getMargin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->hide();
        open({withHazards(product("SIGMET", "TEXT"), c.ids)}, nullptr);
        const std::vector<Zava::Symbol>& icons = window->getHazardIcons();
        ASSERT_EQ(icons.size(), c.shown.size());
        const int buttonWidth = window->getBackButton().width();
        // The icons start after the back button with a margin on either side of it, and each
        // following one starts a margin after its neighbour. Numbers that yield no icon leave no
        // gap.
        double x = buttonWidth + 2 * m;
        for (std::size_t i = 0; i < icons.size(); ++i) {
            EXPECT_GT(icons[i].getTexture(), 0);
            EXPECT_EQ(icons[i].getScale(), 0.5);
            EXPECT_EQ(icons[i].getLeft(), x);
            EXPECT_EQ(icons[i].getTop(), -m - window->getHalfMargin());
            x += icons[i].getWidth() + m;
        }
        // Each icon reserves one button width plus a margin, so with two icons the title starts at
        // three button widths and four margins.
        EXPECT_EQ(window->getTitleX(), static_cast<int>(icons.size()) * (buttonWidth + m) + buttonWidth + 2 * m);
    }
}

TEST_F(TextFloatingWindowTest, ALongTitleWrapsBesideTheIconsAndThePageLabelAndTheHeaderGrows) {
    const std::string title = "SIGMET 2 VALID 140600/141000 LFPW- LFFF PARIS FIR SEV TURB";
    const TextProductInfo other = withHazards(product("SIGMET 1", "TEXT"), {8});
    // Three products make the page label appear, which the title must leave room for. The bodies
    // match those of the second opening, so the heights differ by the title alone.
    open({withHazards(product("SIGMET 3", "TEXT"), {8}), other, other}, nullptr);
    const int shortHeight = window->height();
    window->hide();
    open({withHazards(product(title, "TEXT"), {8}), other, other}, nullptr);
    const TextStyle& style = window->getTextStyle();
    const int m = window->getMargin();
    const int labelX = window->width() - 2 * m - window->getForwardButton().width() - style.getTextWidth("3/3");
    EXPECT_LE(window->getTitleX() + window->getTitleWidth(), labelX - m);
    const int lines = style.getWrappedLineCount(title, window->getTitleWidth());
    // With a single line the height check below would hold without any wrapping having happened.
    ASSERT_GE(lines, 2);
    // The window grows by the title's extra lines, so the text below keeps its place under the header.
    EXPECT_EQ(window->height(), shortHeight + (lines - 1) * style.getLineHeight());
}

TEST_F(TextFloatingWindowTest, PagingShowsEachProductsOwnIcons) {
    open({withHazards(product("A", "a"), {8}), withHazards(product("B", "b"), {100, 200, 4})}, nullptr);
    EXPECT_EQ(window->getHazardIcons().size(), 1u);
    click(window->getForwardButton());
    EXPECT_EQ(window->getHazardIcons().size(), 3u);
}

TEST_F(TextFloatingWindowTest, RendersTheSecondOfThreeItems) {
    // Index 1 opens the middle product directly, so the picture is taken without any click.
    unsigned index = 1;
    open({product("SIGMET EFIN 1", "EFIN SIGMET 1 VALID 131200/131600 SEV TURB OBS"),
          withHazards(product("SIGMET EFIN 2",
                              "EFIN SIGMET 2 VALID 131200/131600 EMBD TS OBS AT 1150Z MOV E 15KT NC .FL100-FL240"),
                      {8, 4}),
          product("SIGMET EFIN 3", "EFIN SIGMET 3 VALID 131200/131600 SEV ICE FCST")},
         &index);
    EXPECT_EQ(window->getPageLabel(), "2/3");
    kivtest::expectRendering(target(), "textwindow", {4, 0.002});
}

// The pop-up stays open for minutes: a GL call it makes in error would be reported at every frame.
TEST_F(TextFloatingWindowTest, AnOpenPopUpWithHazardIconsDrawsWithoutAGlError) {
    // OpenGL keeps an error flag until it is read, so one left over from the set-up would
    // otherwise be blamed on the window.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    open({withHazards(product("PIREP", "UA /OV EFHK/TM 1150/FL240/TP A320/TB MOD/IC LGT"), {101, 202})}, nullptr);
    ASSERT_EQ(window->getHazardIcons().size(), 2u);
    for (int frame = 0; frame < 3; ++frame) {
        drawFrame(*manager);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Reading the flag also clears it, so an error already picked up and reported during a frame
    // would show in the log and not in the check above.
    EXPECT_FALSE(log.contains("OpenGL code")) << log.all();
    kivtest::expectRendering(target(), "textwindow-pirep-icons", {4, 0.002});
}

}  // namespace
}  // namespace textfloatingwindowtest
