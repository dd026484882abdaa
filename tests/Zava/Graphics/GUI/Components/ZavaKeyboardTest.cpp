/*
 * Checks the on-screen keyboard from its size calculation to its rendered pages. The fixture lets
 * the manager create the keyboard through a factory and adds it to the tree, so drawing and input
 * take the same path as for any other window. A typical test attaches the recording observer,
 * chooses a page with setPage, looks up a key by label or position, clicks it through the driver
 * and compares the codes that arrived. Keys are looked up again after page and shift changes,
 * since labels and visibility depend on both. Local windows added below or beside the keyboard
 * must be gone from the manager before they go out of scope.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/IconButton.h"
#include "Zava/Graphics/GUI/Components/KeyboardKeyStyles.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/GUI/Components/ZavaKeyboard.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "tests/Zava/Graphics/GUI/Components/RecordingWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zavakeyboardtest {
namespace {

// Keeps the typed codes in order of arrival and counts the hide notices, so a test can tell a
// missing call from a repeated one.
class RecordingObserver : public Gui::Keyboard::Observer {
public:
    void keyTyped(int code) override { typed.push_back(code); }
    void keyboardHidden() override { ++hidden; }

    std::vector<int> typed;
    int hidden = 0;
};

class ZavaKeyboardTest : public kivtest::GuiTest {
protected:
    // A small target on purpose: on 640 by 360 the full key size fits neither the width nor a
    // third of the height.
    ZavaKeyboardTest() : GuiTest(640, 360) {}

    void SetUp() override {
        GuiTest::SetUp();
        // A skip in the base class only ends that function, not this one. Without the check the
        // code below would go on without the graphics setup it needs.
        if (IsSkipped()) {
            return;
        }
        manager = std::make_unique<Gui::WindowManager>([] { return std::make_unique<Gui::ZavaKeyboard>(); });
        manager->screenResized(targetWidth(), targetHeight());
        // The cast is valid because the factory above creates nothing but this type. The manager
        // owns the keyboard; this pointer is only good until the manager is reset.
        keyboard = static_cast<Gui::ZavaKeyboard*>(manager->getKeyboard());
        manager->addChild(keyboard);
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    void TearDown() override {
        // The driver refers to the manager and has to go first. Both must go before the base class
        // tears down its part.
        driver.reset();
        manager.reset();
        // The mode text is not part of the fixture and would outlast it. A test that sets it would
        // otherwise change how the keyboard behaves in the tests after it.
        setApplicationModeText("");
        GuiTest::TearDown();
    }

    /// The visible text key of the page with that label, or none.
    Gui::TextButton* textKey(int page, const std::string& label, bool visibleOnly = true) const {
        for (Gui::Window* child : keyboard->getPageWindow(page).children()) {
            // A page also holds keys that are not text buttons, such as the icon keys; the cast
            // gives null for them and they are passed over.
            auto* button = dynamic_cast<Gui::TextButton*>(child);
            if (button != nullptr && button->getText() == label && (!visibleOnly || button->isVisible())) {
                return button;
            }
        }
        return nullptr;
    }

    // Asks each key for its own flag only, not for its ancestors. The keys of a page can therefore
    // be examined while another page is showing.
    std::vector<Gui::Window*> visibleKeys(int page) const {
        std::vector<Gui::Window*> keys;
        for (Gui::Window* child : keyboard->getPageWindow(page).children()) {
            if (child->isVisible()) {
                keys.push_back(child);
            }
        }
        return keys;
    }

    void clickOn(const Gui::Window& key) {
        // The edges used for the click are stored by a draw, so a key that was just moved or shown
        // needs a frame first. The midpoint keeps the click clear of the gaps between keys.
        drawFrame(*manager);
        driver->click((key.left() + key.right()) / 2, (key.top() + key.bottom()) / 2);
    }

    std::unique_ptr<Gui::WindowManager> manager;
    Gui::ZavaKeyboard* keyboard = nullptr;
    std::unique_ptr<kivtest::GuiDriver> driver;
    // Members are destroyed in reverse order, so this goes before the manager would. TearDown
    // resets the manager earlier, while an observer that is still attached is alive.
    RecordingObserver observer;
};

// Scales a length and rounds to the nearest pixel by adding a half before the cast cuts off the
// fraction: 57 at factor 0.5 is 28.5 and becomes 29. This holds for lengths that are not negative.
int shrunk(int value, float factor) {
    return static_cast<int>(static_cast<float>(value) * factor + 0.5f);
}

TEST_F(ZavaKeyboardTest, KeysShrinkByOneFactorToFitTheDisplay) {
    const int key = mmToPx(15.0);
    const int gapX = mmToPx(2.69);
    const int gapY = mmToPx(2.31);
    ASSERT_EQ(key, 57);
    struct Case {
        const char* name;
        int width;
        int height;
        float factor;
    };
    // A row needs eleven keys and twelve gaps, one of them at each end. Eleven keys of 57 alone
    // take 627 pixels, so a width of 500 forces the factor below 1.
    const float narrowFactor = 500.0f / static_cast<float>(11 * key + 12 * gapX);
    // Three rows with four gaps may take a third of the height. For 600 that is 200 pixels, of
    // which three full keys use 171 and leave 29 for the gaps.
    const float shortFactor = static_cast<float>(600 / 3) / static_cast<float>(3 * key + 4 * gapY);
    const std::vector<Case> cases = {
        {"large display keeps 15 mm", 2000, 2000, 1.0f},
        {"exactly eleven columns wide", 11 * key + 12 * gapX, 2000, 1.0f},
        {"too narrow for eleven columns", 500, 2000, narrowFactor},
        {"three rows over a third of the height", 2000, 600, shortFactor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui::ZavaKeyboard::Layout layout;
        layout.compute(c.width, c.height);
        EXPECT_EQ(layout.keyWidth, shrunk(key, c.factor));
        EXPECT_EQ(layout.keyHeight, layout.keyWidth);
        EXPECT_EQ(layout.keyGapX, shrunk(gapX, c.factor));
        EXPECT_EQ(layout.keyGapY, shrunk(gapY, c.factor));
        EXPECT_EQ(layout.fullPageHeight, 5 * layout.keyGapY + 4 * layout.keyHeight);
        EXPECT_EQ(layout.shortPageHeight, 4 * layout.keyGapY + 3 * layout.keyHeight);
        // The eleven columns with their ten inner gaps are centred. When the width is exactly
        // eleven keys and twelve gaps, this leaves one gap on each side.
        EXPECT_EQ(layout.left, (c.width - 11 * layout.keyWidth - 10 * layout.keyGapX) / 2);
        // Every key and gap is rounded on its own, so the sum can end up slightly above the limit.
        // The extra pixels here and in the next check allow for that.
        EXPECT_LE(11 * layout.keyWidth + 12 * layout.keyGapX, c.width + 6);
        EXPECT_LE(3 * layout.keyHeight + 4 * layout.keyGapY, c.height / 3 + 4);
        EXPECT_GT(layout.backspaceIcon, 0u) << "backspace.png";
        EXPECT_GT(layout.hideIcon, 0u) << "HideKeyboard.png";
    }
}

TEST_F(ZavaKeyboardTest, BothShrinkRulesApplyOnASmallScreen) {
    keyboard->layout();
    const Gui::ZavaKeyboard::Layout& layout = keyboard->getLayout();
    EXPECT_EQ(layout.width, 640);
    EXPECT_LT(layout.keyWidth, 57);
    // A third of 360 is 120 pixels, while three keys of 57 would need 171 before any gap. With the
    // rounding allowance of 4, a key can be at most 41 pixels high.
    EXPECT_LE(3 * layout.keyHeight + 4 * layout.keyGapY, 360 / 3 + 4);
    EXPECT_EQ(keyboard->getPageHeight(0), layout.shortPageHeight);
    EXPECT_EQ(keyboard->getPageHeight(2), layout.fullPageHeight);
}

TEST_F(ZavaKeyboardTest, TheKeySetsOfThePages) {
    keyboard->layout();
    // Tries each code from 0 to 299 and collects the hits in ascending order, so the expected
    // lists must be sorted too. The range reaches past 255 to include the codes 257 to 260 of page
    // 2.
    const auto codes = [this](int page) {
        std::vector<int> result;
        for (int code = 0; code < 300; ++code) {
            if (keyboard->pageHasKey(code, page)) {
                result.push_back(code);
            }
        }
        return result;
    };
    std::vector<int> capitals;
    for (int c = 'A'; c <= 'Z'; ++c) {
        capitals.push_back(c);
    }
    std::vector<int> page0 = {8, 9};
    page0.insert(page0.end(), capitals.begin(), capitals.end());
    page0.push_back(127);
    EXPECT_EQ(codes(0), page0);
    EXPECT_EQ(codes(1), (std::vector<int>{8, 9, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 127}));
    std::vector<int> page2 = {8, 9, 13, 32};
    page2.insert(page2.end(), capitals.begin(), capitals.end());
    page2.insert(page2.end(), {127, 257, 258, 259, 260});
    EXPECT_EQ(codes(2), page2);
    const std::string symbols = "-/:;()$&@.,?!'\"_";
    for (const char c : symbols) {
        EXPECT_TRUE(keyboard->pageHasKey(static_cast<unsigned char>(c), 3)) << c;
    }
    // Ten digits, sixteen symbols and nine further keys make 35. Comparing the total catches a
    // surplus key that the loop above would not notice.
    EXPECT_EQ(codes(3).size(), 10u + symbols.size() + 9u);
}

TEST_F(ZavaKeyboardTest, PageTwoWithoutMixedCaseHasNoShiftKeysAndRowThreeStartsOneColumnIn) {
    keyboard->setPage(2, true, false);
    const Gui::ZavaKeyboard::Layout& layout = keyboard->getLayout();
    // Key positions count down from the top of the page: two rows of keys and three gaps lie above
    // the third row.
    const int row3Y = -(2 * layout.keyHeight + 3 * layout.keyGapY);
    int firstX = 100000;
    int keysInRow = 0;
    for (Gui::Window* key : visibleKeys(2)) {
        if (key->getPositionY() == row3Y) {
            firstX = std::min(firstX, key->getPosition().x);
            ++keysInRow;
        }
    }
    // One key and one gap to the right of the first column, so the letters stay in place and only
    // the shift column is left empty.
    EXPECT_EQ(firstX, layout.left + layout.keyGapX + layout.keyWidth);
    EXPECT_EQ(keysInRow, 8) << "seven letters and the up arrow";

    keyboard->setPage(2, true, true);
    keysInRow = 0;
    for (Gui::Window* key : visibleKeys(2)) {
        keysInRow += key->getPositionY() == row3Y ? 1 : 0;
    }
    EXPECT_EQ(keysInRow, 10) << "with both shift keys";
}

TEST_F(ZavaKeyboardTest, LetterLabelsFollowShiftAndCapitalsStayCapitals) {
    keyboard->attachObserver(&observer, true);
    keyboard->setPage(2, true, true);
    EXPECT_NE(textKey(2, "q"), nullptr);
    EXPECT_NE(textKey(0, "Q"), nullptr) << "built while shift was off";
    keyboard->toggleShift();
    EXPECT_NE(textKey(2, "Q"), nullptr);
    // The key is looked up by its new label. The click types the capital and uses up the shift,
    // after which the label is lower case again.
    clickOn(*textKey(2, "Q"));
    EXPECT_EQ(observer.typed, std::vector<int>{'Q'});
    EXPECT_NE(textKey(2, "q"), nullptr) << "a one-shot shift";
    keyboard->setPage(0, true, false);
    // Shift is off at this point, yet page 0 still types the capital: its letters do not depend on
    // the shift state.
    clickOn(*textKey(0, "Q"));
    EXPECT_EQ(observer.typed, (std::vector<int>{'Q', 'Q'}));
}

TEST_F(ZavaKeyboardTest, PageKeysExistButHideWithoutPageSwitching) {
    keyboard->setPage(1, false, false);
    // The lookup has to include hidden keys here, or a key that is merely hidden could not be told
    // from one that does not exist.
    ASSERT_NE(textKey(1, "ABC", false), nullptr);
    EXPECT_FALSE(textKey(1, "ABC", false)->isVisible());
    ASSERT_NE(textKey(2, "123", false), nullptr);
    EXPECT_FALSE(textKey(2, "123", false)->isVisible());
    keyboard->setPage(1, true, false);
    EXPECT_NE(textKey(1, "ABC"), nullptr);
}

TEST_F(ZavaKeyboardTest, KeysTypeThroughTheObserver) {
    keyboard->attachObserver(&observer, true);
    keyboard->setPage(2, true, true);
    clickOn(*textKey(2, "q"));
    clickOn(*textKey(2, "Enter"));
    Gui::Window* space = nullptr;
    for (Gui::Window* key : visibleKeys(2)) {
        // The space bar is recognised by its width; it is the only key expected to be wider than
        // three normal ones.
        if (key->width() > 3 * keyboard->getLayout().keyWidth) {
            space = key;
        }
    }
    ASSERT_NE(space, nullptr);
    clickOn(*space);
    EXPECT_EQ(observer.typed, (std::vector<int>{'q', 13, 32}));
}

// Every page and shift key runs from inside its own click; under ASan a key
// destroyed there would show at once.
TEST_F(ZavaKeyboardTest, PageAndShiftKeysSurviveTheirOwnClicks) {
    keyboard->attachObserver(&observer, true);
    keyboard->setPage(2, true, true);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Looked up afresh in every round instead of being kept, because a page change may alter
        // which keys are there.
        Gui::TextButton* toDigits = textKey(2, "123");
        ASSERT_NE(toDigits, nullptr);
        clickOn(*toDigits);
        EXPECT_EQ(keyboard->getPage(), 3);
        Gui::TextButton* toLetters = textKey(3, "ABC");
        ASSERT_NE(toLetters, nullptr);
        clickOn(*toLetters);
        EXPECT_EQ(keyboard->getPage(), 2);
        EXPECT_TRUE(keyboard->isMixedCase());
        const bool shiftBefore = keyboard->isShift();
        Gui::IconButton* shift = nullptr;
        for (Gui::Window* key : visibleKeys(2)) {
            // Both shift keys are icon buttons, so the position picks one: the key whose x is the
            // left edge of the first column.
            if (auto* icon = dynamic_cast<Gui::IconButton*>(key); icon != nullptr && key->getPosition().x ==
                                                                       keyboard->getLayout().left) {
                shift = icon;
            }
        }
        ASSERT_NE(shift, nullptr);
        clickOn(*shift);
        EXPECT_NE(keyboard->isShift(), shiftBefore);
        // Reads the key after its own click, which only works if the handler left it alive.
        // Nothing is typed between rounds, so the shift state simply flips each time.
        EXPECT_EQ(shift->isSelected(), keyboard->isShift());
    }
    keyboard->setPage(0, true, false);
    clickOn(*textKey(0, "123"));
    EXPECT_EQ(keyboard->getPage(), 1);
    clickOn(*textKey(1, "ABC"));
    EXPECT_EQ(keyboard->getPage(), 0);
}

// Enter moves the focus to a field of the other case option, whose focus
// handler switches the page from inside the Enter key's click.
TEST_F(ZavaKeyboardTest, EnterThatMovesTheFocusBetweenCaseOptionsKeepsItsKey) {
    Gui::Window holder;
    holder.setSize(targetWidth(), targetHeight());
    holder.setPosition(0, targetHeight());
    // Puts the holder at the bottom of the stack. It covers the whole screen and would take the
    // clicks meant for the keyboard if it were on top.
    manager->insertChildAfter(&holder, nullptr);
    Gui::TextField capitals;
    Gui::TextField mixed;
    capitals.setSize(200, 30);
    mixed.setPosition(0, -40);
    mixed.setSize(200, 30);
    mixed.setUpperCaseMode(0);
    holder.addChild(&capitals);
    holder.addChild(&mixed);
    capitals.setOnEnter([&mixed] { mixed.requestFocus(); });
    mixed.setOnEnter([&capitals] { capitals.requestFocus(); });
    capitals.requestFocus();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        Gui::TextButton* enter = textKey(2, "Enter");
        ASSERT_NE(enter, nullptr);
        clickOn(*enter);
        // The capitals field has the focus at the start, so even rounds go to the mixed field and
        // odd rounds come back. The case option and the observer must follow each time.
        const bool toMixed = i % 2 == 0;
        EXPECT_EQ(manager->getFocused(), toMixed ? static_cast<Gui::Window*>(&mixed) : &capitals);
        EXPECT_EQ(keyboard->isMixedCase(), toMixed);
        EXPECT_EQ(keyboard->getObserver(), toMixed ? &mixed : &capitals);
    }
    // One of the two fields still has the focus, and both are about to be destroyed with this
    // scope.
    manager->setFocus(nullptr);
}

TEST_F(ZavaKeyboardTest, ThePageTakesAPressBetweenKeysAndTheFocusStays) {
    RecordingWindow below;
    below.setPosition(0, targetHeight());
    below.setSize(targetWidth(), targetHeight());
    manager->insertChildAfter(&below, nullptr);
    keyboard->attachObserver(&observer, true);
    keyboard->setPage(2, true, false);
    below.requestFocus();
    drawFrame(*manager);
    ASSERT_EQ(manager->getFocused(), &below);
    const Gui::ZavaKeyboard::Layout& layout = keyboard->getLayout();
    // Left of the first column, in the middle of the first row.
    const int x = layout.left / 2;
    // Measured from the bottom of the screen: down from the top of the page by one gap to the
    // upper edge of the first row, then by half a key to its middle.
    const int y = layout.fullPageHeight - layout.keyGapY - layout.keyHeight / 2;
    // Guards the choice of x: with a margin this narrow, half of it would hardly be a point beside
    // the keys.
    ASSERT_GT(layout.left, 2);
    const Gui::PointerEvent release = driver->click(x, y);
    EXPECT_TRUE(release.handled);
    EXPECT_EQ(below.presses, 0);
    EXPECT_EQ(manager->getFocused(), &below);
    EXPECT_TRUE(observer.typed.empty());
    manager->removeChild(&below);
}

TEST_F(ZavaKeyboardTest, HideKeyDetachesTheObserver) {
    keyboard->attachObserver(&observer, true);
    keyboard->setPage(0, true, false);
    drawFrame(*manager);
    const Gui::ZavaKeyboard::Layout& layout = keyboard->getLayout();
    // A short page is three keys and four gaps high, so taking off two keys and three gaps leaves
    // one key and one gap. That is the upper edge of the third row, and the click goes half a key
    // below it.
    const int rowTop = layout.shortPageHeight - 2 * layout.keyHeight - 3 * layout.keyGapY;
    driver->click(layout.column10X + layout.keyWidth / 2, rowTop - layout.keyHeight / 2);
    EXPECT_EQ(observer.hidden, 1);
    EXPECT_FALSE(keyboard->isVisible());
}

TEST_F(ZavaKeyboardTest, InDispatcherModeNeverShownButStillFiltering) {
    // The keyboard was already created in SetUp, so the mode has to take effect on an existing
    // one.
    setApplicationModeText("dispatcher");
    keyboard->attachObserver(&observer, true);
    keyboard->setPage(1, false, false);
    EXPECT_FALSE(keyboard->isVisible());
    keyboard->show();
    EXPECT_FALSE(keyboard->isVisible());
    // Page 1 has digits but no letters. The 7 gets through and the a is dropped, although no key
    // can be seen.
    driver->key('7');
    driver->key('a');
    EXPECT_EQ(observer.typed, (std::vector<int>{'7'}));
}

TEST_F(ZavaKeyboardTest, KeyStyles) {
    const Gui::ButtonStyle key = Gui::makeKeyboardKeyStyle();
    EXPECT_DOUBLE_EQ(key.size, 5.95);
    EXPECT_FALSE(key.normal.borderShown);
    EXPECT_EQ(key.normal.background, GuiColors::keyboardKeyBackground);
    EXPECT_TRUE(key.hover.borderShown);
    EXPECT_EQ(key.hover.borderWidth, 2);
    EXPECT_EQ(key.hover.border, GuiColors::dlsBlue);
    // Comparing the whole state, not single colours, catches a change made to only one of the two.
    EXPECT_EQ(key.pressed, key.hover);
    EXPECT_EQ(Gui::makeKeyboardSpecialKeyStyle().normal.background, GuiColors::keyboardSpecialKeyBackground);
    const Gui::ButtonStyle icon = Gui::makeKeyboardIconKeyStyle();
    EXPECT_DOUBLE_EQ(icon.size, 0.7);
    EXPECT_EQ(icon.hover.text, GuiColors::dlsBlue);
    EXPECT_EQ(icon.selected.text, GuiColors::dlsBlue);
    EXPECT_EQ(icon.selected.background, GuiColors::keyboardSpecialKeyBackground);
}

TEST_F(ZavaKeyboardTest, RendersCapitalsAndDigitsWithSymbolsPages) {
    // Page 3 from the manager's keyboard along the bottom; page 0 from a second
    // keyboard whose parent, of the same size, sits higher up.
    keyboard->setPage(3, true, false);
    keyboard->show();
    Gui::Window upper;
    upper.setSize(targetWidth(), targetHeight());
    Gui::ZavaKeyboard capitals;
    upper.addChild(&capitals);
    capitals.setPage(0, true, false);
    capitals.show();
    upper.setPosition(0, keyboard->getPageHeight(3) + 8);
    manager->addChild(&upper);
    drawFrame(*manager);

    const Gui::ZavaKeyboard::Layout& layout = keyboard->getLayout();
    // Samples three pixels in from the lower left corner, past the edge and away from the label or
    // icon in the middle.
    const auto face = [this](const Gui::Window& key) { return pixel(key.left() + 3, key.bottom() + 3); };
    Gui::TextButton* q = nullptr;
    for (Gui::Window* key : capitals.getPageWindow(0).children()) {
        if (auto* button = dynamic_cast<Gui::TextButton*>(key); button != nullptr && button->getText() == "Q") {
            q = button;
        }
    }
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(kivtest::nearColor(face(*q), {0x54, 0x54, 0x54, 255}, 3));
    Gui::Window* backspace = nullptr;
    for (Gui::Window* key : keyboard->getPageWindow(3).children()) {
        // Column index 10 is the eleventh and last; its x is ten keys and ten gaps to the right of
        // the first.
        if (key->getPosition().x == layout.left + 10 * (layout.keyWidth + layout.keyGapX)) {
            backspace = key;
        }
    }
    ASSERT_NE(backspace, nullptr);
    EXPECT_TRUE(kivtest::nearColor(face(*backspace), {0x20, 0x20, 0x20, 255}, 3));
    // The icon is drawn in white inside the key.
    int bright = 0;
    for (int y = backspace->bottom() + 3; y < backspace->top() - 3; ++y) {
        for (int x = backspace->left() + 3; x < backspace->right() - 3; ++x) {
            const auto p = pixel(x, y);
            // The key face is 0x20, or 32, in each channel, so a limit of 200 leaves it out and
            // counts only the white of the icon.
            bright += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 0) << "backspace icon";
    kivtest::expectRendering(target(), "keyboard", {4, 0.002});
    // The manager belongs to the fixture and outlives this window, so it is taken out before the
    // scope ends.
    manager->removeChild(&upper);
}

}  // namespace
}  // namespace zavakeyboardtest
