#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/BlackBoxWindow.h"
#include "Zava/Graphics/GUI/Components/KeyboardObserver.h"
#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "framework/display/DisplayScale.h"
#include "framework/time/MonotonicClock.h"
#include "tests/support/TestPaths.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace std::chrono_literals;

class GuiHarnessTest : public kivtest::GuiTest {};

TEST_F(GuiHarnessTest, TheFakeDisplayFixesEveryMillimetreLength) {
    // The lengths agree with 96 pixels per inch, rounded to the nearest pixel: 20 / 25.4 * 96 =
    // 75.6 gives 76, and 1.54 mm gives 5.8 and so 6.
    EXPECT_EQ(mmToPx(20.0), 76);
    EXPECT_EQ(mmToPx(4.43), 17);
    EXPECT_EQ(mmToPx(8.18), 31);
    EXPECT_EQ(mmToPx(1.54), 6);
    EXPECT_DOUBLE_EQ(DisplayScale::getInstance().getScaleRatio(), 128.0 / 96.0);
    EXPECT_FALSE(DisplayScale::getInstance().isHighDensity());
    int width = 0;
    int height = 0;
    display.getResolution(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 800);
}

TEST_F(GuiHarnessTest, ServicesOfTheApplicationAreTheFixtures) {
    // Addresses are compared, so the application must hand out the fixture's own objects and not
    // merely equal ones.
    EXPECT_EQ(ApplicationDelegate::getInstance(), &delegate);
    EXPECT_EQ(ApplicationDelegate::getInstance()->getClipboardManager(), &clipboard);
    EXPECT_EQ(ApplicationDelegate::getInstance()->getDisplayDevice(), &display);
    EXPECT_EQ(resourceFolder(), kivtest::binaryDir());
    EXPECT_TRUE(std::filesystem::exists(kivtest::binaryDir() + "/Data/Map/Shaders/shaderGui.frag"));
    EXPECT_TRUE(std::filesystem::is_directory(kivtest::binaryDir() + "/Data/fonts"));
    EXPECT_FALSE(isDispatcherMode());

    UsageEventTracker::getInstance().trackPopupWindow("Legend");
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(usageEvents->events().size(), 1u);
    EXPECT_EQ(usageEvents->events()[0], (kivtest::RecordingUsageEvents::Event{15, "Legend"}));
}

TEST_F(GuiHarnessTest, TheClockMovesOnlyWhenTheTestMovesIt) {
    const std::int64_t start = monotonicNanoseconds();
    // Two readings in a row are equal, which a running clock would not promise at nanosecond
    // resolution.
    EXPECT_EQ(monotonicNanoseconds(), start);
    clock.advance(250ms);
    EXPECT_EQ(monotonicNanoseconds() - start, 250'000'000);
}

// The next two run in this order: the first leaves process-wide state behind
// on purpose, the second finds it reset.
TEST_F(GuiHarnessTest, A_LeavesProcessWideStateBehind) {
    auto manager = makeManager();
    Gui::BlackBoxWindow backdrop;
    manager->addChild(&backdrop);
    drawFrame(*manager);  // textures of this context stay in the drawing layer's caches
    RedrawDemand::instance().request(2);
    DisplayScale::getInstance().setHmiScale(2.0);
    setApplicationModeText("dispatcher");
    EXPECT_TRUE(isDispatcherMode());
    // The scale of 2 halves the length: 75.6 / 2 = 37.8, rounded to 38. The next test expects 76
    // again.
    EXPECT_EQ(mmToPx(20.0), 38);
}

TEST_F(GuiHarnessTest, B_FindsEverythingReset) {
    // Looked at before the manager is made: a manager given its screen asks for a frame of its own.
    EXPECT_EQ(RedrawDemand::instance().getLevel(), 0);
    auto manager = makeManager();
    Gui::BlackBoxWindow backdrop;
    manager->addChild(&backdrop);
    drawFrame(*manager);
    // Black at 0x88 over the screen's (32, 32, 32), drawn in this test's context as well.
    EXPECT_TRUE(kivtest::nearColor(pixel(80, 60), {15, 15, 15, pixel(80, 60)[3]})) << int(pixel(80, 60)[0]);

    EXPECT_EQ(DisplayScale::getInstance().getHmiScale(), 1.0);
    EXPECT_FALSE(isDispatcherMode());
    EXPECT_EQ(mmToPx(20.0), 76);
    EXPECT_TRUE(usageEvents->events().empty());
    EXPECT_TRUE(delegate.calls().empty());
}

class RecordingObserver : public Gui::KeyboardObserver {
public:
    void keyTyped(int code) override { typed.push_back(code); }
    void keyCommand(Gui::KeyEvent& event) override { commands.push_back(event.command); }
    std::vector<int> typed;
    std::vector<int> commands;
};

class LetterKeyboard : public Gui::Keyboard {
public:
    // Only capital letters get a key code, the same ones on each page, so the outcome does not
    // depend on the page that is showing.
    LetterKeyboard() {
        for (int page = 0; page < PAGE_COUNT; ++page) {
            for (int code = 'A'; code <= 'Z'; ++code) {
                addKeyCode(page, code);
            }
        }
    }
};

TEST_F(GuiHarnessTest, TheDriverTypesCharactersAndKeyCommandsIntoTheManager) {
    Gui::WindowManager manager([] { return std::make_unique<LetterKeyboard>(); });
    RecordingObserver observer;
    manager.getKeyboard()->attachObserver(&observer, false);
    kivtest::GuiDriver driver(manager);
    driver.type("Hi!");
    driver.key(257);
    // The small i gets through although only capitals were added, and it keeps its case. The
    // exclamation mark has no key code and is dropped, and key 257 adds no typed character either.
    EXPECT_EQ(observer.typed, (std::vector<int>{'H', 'i'}));
    EXPECT_EQ(driver.command(22).command, Gui::KeyEvent::PASTE);
    EXPECT_EQ(driver.command(24).command, Gui::KeyEvent::CUT);
    // The observer sees the same commands, in the same order, that the driver returned to the
    // caller.
    EXPECT_EQ(observer.commands, (std::vector<int>{Gui::KeyEvent::PASTE, Gui::KeyEvent::CUT}));
}

TEST_F(GuiHarnessTest, TheDriverCarriesTouchAndModifiers) {
    auto manager = makeManager();
    kivtest::GuiDriver driver(*manager);
    // Touch and modifiers are set on the driver beforehand, and the press picks them up without
    // being told again.
    driver.setTouch(true);
    driver.setModifiers(Gui::makeModifierMask(true, false, true));
    const Gui::PointerEvent event = driver.press(3, 4);
    EXPECT_TRUE(event.isTouch);
    EXPECT_EQ(event.modifiers, 3);
    EXPECT_EQ(event.button, 1);
    EXPECT_EQ(event.x, 3);
    EXPECT_EQ(event.y, 4);
}

}  // namespace
