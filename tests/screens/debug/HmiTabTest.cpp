/*
 * Checks the page that changes the display's HMI factor by buttons and by typing, and that
 * requests client sizes for the main window. Input goes through the driver to a page inside a
 * plain host window, and the results are read from the global display scale, the text of the
 * factor field, the host's size and the recorded requests. A smaller factor means a larger
 * display, so "+" lowers it. A separate fixture compares a rendering of the page.
 */
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/GUI/Components/ZavaKeyboard.h"
#include "framework/display/DisplayScale.h"
#include "screens/debug/HmiTab.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hmitabtest {
namespace {

using Gui::Private::HmiTab;

double factor() {
    // Read from the shared display scale and not from the page, so a test can tell an applied
    // factor from one that is merely displayed.
    return DisplayScale::getInstance().getHmiScale();
}

/// The HMI page in a host window standing for the debug window, on the fixture's 96 ppi display;
/// the main window's client sizes are recorded.
class HmiTabTest : public kivtest::GuiTest {
protected:
    HmiTabTest() : GuiTest(640, 400) {}

    void SetUp() override {
        GuiTest::SetUp();
        // A real keyboard, so that typed characters reach the focused factor field.
        manager = std::make_unique<Gui::WindowManager>([] { return std::make_unique<Gui::ZavaKeyboard>(); });
        manager->screenResized(640, 400);
        page.emplace([this](int width, int height) { clientSizes.emplace_back(width, height); });
        // The host spans 300 to 600 across and 20 to 380 upward. The page's position is relative
        // to the host's top left corner, so it starts at (310, 370).
        host.setPosition(300, 380);
        host.setSize(300, 360);
        page->setPosition(10, -10);
        page->setSize(280, 200);
        host.addChild(&*page);
        manager->addChild(&host);
        drawFrame(*manager);
        driver.emplace(*manager);
    }

    void TearDown() override {
        driver.reset();
        // Host and page are members of the fixture, so both are detached before anything is
        // destroyed; otherwise the host would still point to the page after its reset.
        manager->removeAllChildren();
        host.removeAllChildren();
        page.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    void press(const std::string& label) {
        for (Gui::Window* child : page->children()) {
            auto* button = dynamic_cast<Gui::TextButton*>(child);
            if (button != nullptr && button->getText() == label) {
                // Read at each press, because a change of factor resizes the host and may move the
                // buttons.
                const Gui::Bounds b = button->getBounds();
                driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
                drawFrame(*manager);
                return;
            }
        }
        FAIL() << "no button " << label;
    }

    void typeFactor(const std::string& text) {
        Gui::TextField& field = page->getFactorField().getField();
        const Gui::Bounds b = field.getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        // The click has given the field the focus; clearing it keeps the old factor from mixing
        // with the typed characters, and key 13 then enters the text.
        field.setText("", false);
        driver->type(text);
        driver->key(13);
        drawFrame(*manager);
    }

    std::string shown() { return page->getFactorField().getText(); }

    std::unique_ptr<Gui::WindowManager> manager;
    Gui::Window host;
    std::optional<HmiTab> page;
    std::optional<kivtest::GuiDriver> driver;
    std::vector<std::pair<int, int>> clientSizes;
};

TEST_F(HmiTabTest, ShowsTheCurrentFactor) {
    EXPECT_EQ(shown(), "1");
}

struct TypedCase {
    const char* typed;
    double factor;
    const char* shown;
};

class TypedFactors : public HmiTabTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedFactors, AreClampedOrIgnored) {
    typeFactor(GetParam().typed);
    EXPECT_DOUBLE_EQ(factor(), GetParam().factor);
    EXPECT_EQ(shown(), GetParam().shown);
}

// Starting from 1, the accepted range is 0.3 to 10: 0.1 is raised and 25 lowered to the nearer
// limit. Text without a leading number leaves the factor alone, while "1.5x" counts as 1.5.
INSTANTIATE_TEST_SUITE_P(Cases, TypedFactors,
                         ::testing::Values(TypedCase{"0.1", 0.3, "0.3"}, TypedCase{"25", 10.0, "10"},
                                           TypedCase{"abc", 1.0, "1"}, TypedCase{"1.5x", 1.5, "1.5"},
                                           TypedCase{"0.5", 0.5, "0.5"}));

TEST_F(HmiTabTest, PlusEnlargesAndMinusShrinks) {
    press("+");
    press("+");
    press("+");
    // A "+" multiplies by 0.9, so three give 0.729. A "-" multiplies by 1.1, giving 0.8019, so the
    // two do not cancel out.
    EXPECT_NEAR(factor(), 0.729, 1e-12);
    EXPECT_EQ(shown(), "0.729");
    press("-");
    EXPECT_NEAR(factor(), 0.8019, 1e-12);
    EXPECT_EQ(shown(), "0.8019");
}

TEST_F(HmiTabTest, RepeatedPressesStopAtTheLimits) {
    // The limit is reached at the twelfth press, as 0.9 to the power of 11 is about 0.314 and to
    // the power of 12 about 0.282. The remaining presses must leave the factor there.
    for (int i = 0; i < 30; ++i) {
        press("+");
    }
    EXPECT_DOUBLE_EQ(factor(), 0.3);
    EXPECT_EQ(shown(), "0.3");
    // One step up from 9.5 would be 10.45, so this single press has to be cut to 10.
    page->applyFactor(9.5);
    press("-");
    EXPECT_DOUBLE_EQ(factor(), 10.0);
}

TEST_F(HmiTabTest, TheHostKeepsItsSizeInMillimetres) {
    const double widthMm = host.width() * factor();
    const double heightMm = host.height() * factor();
    // Each change rounds the host to whole pixels, so up to half a pixel per change adds up.
    int changes = 0;
    for (const char* label : {"+", "+", "-", "-", "-"}) {
        press(label);
        ++changes;
        // For example, the first "+" turns a width of 300 into 333 pixels; times 0.9 that is
        // 299.7, within the allowed 0.45.
        EXPECT_NEAR(host.width() * factor(), widthMm, 0.5 * changes * factor()) << label;
        EXPECT_NEAR(host.height() * factor(), heightMm, 0.5 * changes * factor()) << label;
    }
}

TEST_F(HmiTabTest, SimulatingTheTabletsResolution) {
    press("Sim iPad Res");
    EXPECT_EQ(clientSizes, (std::vector<std::pair<int, int>>{{1024, 768}}));
    EXPECT_DOUBLE_EQ(factor(), 96.0 / 132.0);
}

TEST_F(HmiTabTest, SimulatingTheTabletsSize) {
    // Starts away from 1, so that the expected 1 must come from the press and not from the initial
    // factor.
    page->applyFactor(2.0);
    press("Sim iPad Size");
    EXPECT_EQ(clientSizes, (std::vector<std::pair<int, int>>{{768, 576}}));
    EXPECT_DOUBLE_EQ(factor(), 1.0);
}

class HmiPageRender : public kivtest::GuiTest {
protected:
    HmiPageRender() : GuiTest(320, 160) {}
};

TEST_F(HmiPageRender, AtFactorOne) {
    auto manager = makeManager();
    HmiTab page([](int, int) {});
    page.setPosition(4, 156);
    page.setSize(312, 150);
    manager->addChild(&page);
    drawFrame(*manager);
    drawFrame(*manager);
    kivtest::expectRendering(target(), "debug-hmi-page", {4, 0.002});
    // The page is declared after the manager and so destroyed before it; detaching it first leaves
    // the manager no pointer to a dead page.
    manager->removeAllChildren();
}

}  // namespace
}  // namespace hmitabtest
