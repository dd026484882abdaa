/*
 * Checks how an icon gets its texture: from a named image, which also sets its size, or from a
 * provider that is called with the width at layout. The other tests cover pointer events passing
 * through the icon and the arithmetic that keeps its proportions. The pointer test draws a frame
 * before it sends events.
 */
#include "Zava/Graphics/GUI/Components/Icon.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "tests/Zava/Graphics/GUI/Components/RecordingWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using IconTest = kivtest::GuiTest;

TEST_F(IconTest, BuiltFromAnImageItTakesTheImageSize) {
    const SymbolImage& image = SymbolManager::instance().getSymbol("Misc/Checkmark.png");
    ASSERT_GT(image.width, 0);
    Gui::Icon icon("Misc/Checkmark.png");
    EXPECT_EQ(icon.className(), "Icon");
    EXPECT_EQ(icon.width(), image.width);
    EXPECT_EQ(icon.height(), image.height);
    EXPECT_EQ(icon.getTexture(), static_cast<unsigned int>(image.texture));

    // A name without an image gives an empty icon, texture 0 and width 0, and construction still
    // succeeds.
    Gui::Icon unknown("Misc/NoSuchImage.png");
    EXPECT_EQ(unknown.getTexture(), 0u);
    EXPECT_EQ(unknown.width(), 0);
}

TEST_F(IconTest, AProviderIsAskedForTheWidthAtLayout) {
    std::vector<int> asked;
    Gui::Icon icon([&asked](int width) {
        asked.push_back(width);
        return 7u;
    });
    EXPECT_EQ(icon.getTexture(), 0u);
    icon.setSize(24, 12);
    icon.layoutIfDirty();
    // Exactly one call, with the width 24 and not the height 12.
    EXPECT_EQ(asked, std::vector<int>{24});
    EXPECT_EQ(icon.getTexture(), 7u);
}

TEST_F(IconTest, NeverTakesThePointer) {
    auto manager = makeManager();
    RecordingWindow below("Below");
    below.setPosition(0, 120);
    below.setSize(160, 120);
    Gui::Icon icon("Misc/Checkmark.png");
    icon.setPosition(10, 110);
    manager->addChild(&below);
    manager->addChild(&icon);
    drawFrame(*manager);
    kivtest::GuiDriver driver(*manager);
    // Positions name the top left corner and y grows upwards, so this point is 5 pixels inside the
    // icon.
    driver.click(15, 105);
    EXPECT_EQ(below.clicks, 1);
    driver.move(15, 105);
    EXPECT_FALSE(below.coveredOnLastMove);
}

TEST_F(IconTest, KeepsTheAspectRatioWhenResizedAlongOneSide) {
    Gui::Icon icon([](int) { return 0u; });
    icon.setHeightKeepAspect(10);  // no size yet: square
    EXPECT_EQ(icon.size(), (Gui::Size{10, 10}));
    icon.setSize(30, 20);
    icon.setHeightKeepAspect(9);
    EXPECT_EQ(icon.size(), (Gui::Size{14, 9}));  // 13.5 rounds up
    icon.setWidthKeepAspect(28);
    EXPECT_EQ(icon.size(), (Gui::Size{28, 18}));
    icon.setSize(0, 20);
    // With one side at 0 there is no ratio to keep, so both sides become 5.
    icon.setWidthKeepAspect(5);
    EXPECT_EQ(icon.size(), (Gui::Size{5, 5}));
}

}  // namespace
