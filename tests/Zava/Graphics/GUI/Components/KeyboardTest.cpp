/*
 * Checks the on-screen keyboard without its real key layout: which codes reach the attached
 * observer, how shift changes codes and key caps, and when pages and the keyboard itself are
 * visible. A reduced keyboard is handed to the window manager through a factory, and a recording
 * observer collects what comes out. Input takes two paths: keyPressed() stands for a key on the
 * screen, while the driver sends hardware keys and commands through the manager. Most tests first
 * attach the observer and then choose a page, because without an observer typed keys are dropped.
 */
#include "Zava/Graphics/GUI/Components/KeyEvent.h"
#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/Zava/Graphics/GUI/Components/RecordingWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace keyboardtest {
namespace {

class RecordingObserver : public Gui::Keyboard::Observer {
public:
    void keyTyped(int code) override { typed.push_back(code); }
    void keyboardHidden() override { ++hidden; }
    void keyCommand(Gui::KeyEvent& event) override { commands.push_back(event.command); }

    std::vector<int> typed;
    std::vector<int> commands;
    int hidden = 0;
};

/// Pages as the application keyboard fills them, much reduced: page 0 and 2
/// letters, page 1 punctuation, page 3 digits; tab, delete and the arrows
/// everywhere. A shift key, two letter keys and a page key on every page.
class SmallKeyboard : public Gui::Keyboard {
public:
    SmallKeyboard() { build(); }

    // The keys are rebuilt with the caps spelled as in build(), so the caps are matched to the
    // shift state afterwards, before the base class lays the pages out.
    int layout() override {
        ++layouts;
        build();
        updateKeyCaps();
        return Keyboard::layout();
    }

    // Counts layout passes, so that a test can tell how often a page change triggered one.
    int layouts = 0;
    std::vector<std::string> labels() const {
        std::vector<std::string> result;
        for (const auto& label : mLabels) {
            result.push_back(*label);
        }
        return result;
    }
    bool shiftSelected = false;
    Gui::Window* pageKey = nullptr;

private:
    void build() {
        // The old keys and labels must go first, since build() runs again at each layout and would
        // otherwise pile up keys.
        clearKeys();
        mLabels.clear();
        for (int page = 0; page < PAGE_COUNT; ++page) {
            // Each page gets its own height, 40 to 43, so that a height read back tells which page
            // it came from.
            getPageWindow(page).setSize(160, 40 + page);
            for (const int code : {9, 127, 257, 258, 259, 260}) {
                addKeyCode(page, code);
            }
        }
        for (const int page : {0, 2}) {
            // The pages list letters as capitals only. A typed 'a' is still accepted, so the
            // filter has to look it up as 'A'.
            for (int code = 'A'; code <= 'Z'; ++code) {
                addKeyCode(page, code);
            }
        }
        for (const int code : {int{'!'}, int{'?'}, int{'-'}, 200}) {
            addKeyCode(1, code);
        }
        for (int code = '0'; code <= '9'; ++code) {
            addKeyCode(3, code);
        }
        // The key windows all go to page 0. They are the four children counted in the last test.
        Gui::Window* shift = addKey(0, std::make_unique<Gui::Window>());
        addShiftKey({shift, [this](bool selected) { shiftSelected = selected; }});
        for (const char* text : {"q", "W"}) {
            // The label is shared with the two callbacks below, which copy the pointer. The string
            // therefore lives as long as a key still uses it, even after mLabels is cleared.
            auto label = std::make_shared<std::string>(text);
            mLabels.push_back(label);
            Gui::Window* key = addKey(0, std::make_unique<Gui::Window>());
            addLetterKey({key, [label] { return *label; }, [label](const std::string& value) { *label = value; }});
        }
        pageKey = addKey(0, std::make_unique<Gui::Window>());
        addPageKey(pageKey);
    }

    std::vector<std::shared_ptr<std::string>> mLabels;
};

class KeyboardTest : public kivtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        // The manager creates its keyboard through this factory, which is what makes the cast on
        // the next line valid.
        manager = std::make_unique<Gui::WindowManager>([] { return std::make_unique<SmallKeyboard>(); });
        keyboard = static_cast<SmallKeyboard*>(manager->getKeyboard());
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    void TearDown() override {
        // The driver works on the manager and so goes first. The manager goes before the observer
        // member is destroyed, because the keyboard may still point to that observer.
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    std::unique_ptr<Gui::WindowManager> manager;
    SmallKeyboard* keyboard = nullptr;
    std::unique_ptr<kivtest::GuiDriver> driver;
    RecordingObserver observer;
};

TEST_F(KeyboardTest, ANewKeyboard) {
    EXPECT_EQ(keyboard->className(), "Keyboard");
    EXPECT_EQ(keyboard->getPageWindow(0).className(), "ModeWindow");
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_EQ(keyboard->getObserver(), nullptr);
    EXPECT_EQ(keyboard->getPage(), 2);
    EXPECT_TRUE(keyboard->isShift());
    EXPECT_TRUE(keyboard->isPageSwitchAllowed());
    EXPECT_FALSE(keyboard->isMixedCase());
    for (int page = 0; page < Gui::Keyboard::PAGE_COUNT; ++page) {
        EXPECT_EQ(keyboard->getPageWindow(page).isVisible(), page == 2) << page;
    }
    // One child window for each of the four pages.
    EXPECT_EQ(keyboard->children().size(), 4u);
}

TEST_F(KeyboardTest, OneShotShiftOnAMixedCasePageTypesOneCapitalThenFallsBack) {
    keyboard->attachObserver(&observer, true);
    keyboard->setPage(0, true, true);
    EXPECT_FALSE(keyboard->isShift());
    // The third argument of setPage() asks for mixed case, which starts without shift. The cap
    // built as "W" has therefore become "w".
    EXPECT_EQ(keyboard->labels(), (std::vector<std::string>{"q", "w"}));
    keyboard->keyPressed('a', 'A');
    keyboard->toggleShift();
    EXPECT_TRUE(keyboard->shiftSelected);
    EXPECT_EQ(keyboard->labels(), (std::vector<std::string>{"Q", "W"}));
    // Shift is used up by this key: it types 'A', and the 'b' after it is small again.
    keyboard->keyPressed('a', 'A');
    keyboard->keyPressed('b', 'B');
    EXPECT_EQ(observer.typed, (std::vector<int>{'a', 'A', 'b'}));
    EXPECT_FALSE(keyboard->isShift());
    EXPECT_FALSE(keyboard->shiftSelected);
    EXPECT_EQ(keyboard->labels(), (std::vector<std::string>{"q", "w"}));
}

TEST_F(KeyboardTest, APageInUpperCaseSendsCapitalsWithoutEndingShift) {
    keyboard->attachObserver(&observer, true);
    keyboard->setPage(0, true, false);
    keyboard->keyPressed('a', 'A');
    keyboard->keyPressed('b', 'B');
    EXPECT_EQ(observer.typed, (std::vector<int>{'A', 'B'}));
    // On a page that is not mixed case shift is a lasting state, so two keys in a row give 'A' and
    // 'B'.
    EXPECT_TRUE(keyboard->isShift());
}

TEST_F(KeyboardTest, AKeyWithoutObserverChangesNothing) {
    keyboard->setPage(0, true, true);
    keyboard->toggleShift();
    keyboard->keyPressed('a', 'A');
    // A key that reaches nobody must not use up the one-shot shift.
    EXPECT_TRUE(keyboard->isShift());
    driver->key('a');
    EXPECT_TRUE(observer.typed.empty());
}

TEST_F(KeyboardTest, TheHardwareKeyFilterByPagePair) {
    struct Case {
        std::string name;
        int page;
        bool allowSwitch;
        int code;
        bool passes;
    };
    // Switching allowed widens the filter to the partner page: 0 pairs with 1, and 2 with 3. So
    // '5' on page 2 passes only with switching, through page 3, while '!' on page 2 fails even
    // then, because it is listed on page 1.
    const std::vector<Case> cases = {
        {"letter on page 2", 2, true, 'a', true},
        {"capital on page 2", 2, true, 'A', true},
        {"digit on page 2, switching allowed", 2, true, '5', true},
        {"digit on page 2, switching not allowed", 2, false, '5', false},
        {"digit on page 3 alone", 3, false, '5', true},
        {"letter on page 1, switching not allowed", 1, false, 'a', false},
        {"letter on page 1, switching allowed", 1, true, 'a', true},
        {"punctuation on page 0", 0, true, '!', true},
        {"punctuation on page 2", 2, true, '!', false},
        {"code 200 on page 0", 0, true, 200, true},
        {"code 200 on page 3", 3, true, 200, false},
        {"tab anywhere", 3, false, 9, true},
        {"delete anywhere", 1, false, 127, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard->attachObserver(&observer, false);
        keyboard->setPage(c.page, c.allowSwitch, false);
        observer.typed.clear();
        driver->key(c.code);
        // The code arrives as it was sent: 'a' stays 'a' although the page is in upper case. A
        // blocked key leaves the list empty.
        EXPECT_EQ(observer.typed, c.passes ? std::vector<int>{c.code} : std::vector<int>{});
    }
}

TEST_F(KeyboardTest, ArrowKeysAndHighCodesPassUnchanged) {
    keyboard->attachObserver(&observer, false);
    keyboard->setPage(0, true, true);
    for (const int code : {257, 258, 259, 260}) {
        driver->key(code);
    }
    driver->key(200);
    EXPECT_EQ(observer.typed, (std::vector<int>{257, 258, 259, 260, 200}));
    // Bytes above 127 and the arrow codes are no letters: nothing is upper-cased.
    for (const int code : {200, 225, 255, 257, 260, 'a' + 256}) {
        // 'a' + 256 has the same low byte as 'a', so it would come back changed if the code were
        // cut to a byte before the test.
        EXPECT_EQ(Gui::Keyboard::filterCode(code), code) << code;
    }
    EXPECT_EQ(Gui::Keyboard::filterCode('z'), 'Z');
    EXPECT_EQ(Gui::Keyboard::filterCode('{'), '{');
}

TEST_F(KeyboardTest, ShiftCaseOfLabelsTouchesOnlyAsciiLetters) {
    keyboard->setPage(0, true, false);
    // In Latin-1 the byte e4 is a small a-umlaut and c4 its capital. Both must stay as they are
    // while the ASCII letters around them change.
    std::string label = "ab\xe4z1!";
    keyboard->applyShiftCase(label);
    EXPECT_EQ(label, "AB\xe4Z1!");
    keyboard->toggleShift();
    label = "AB\xc4Z";
    keyboard->applyShiftCase(label);
    EXPECT_EQ(label, "ab\xc4z");
}

TEST_F(KeyboardTest, AttachingASecondObserverReplacesTheFirstWithoutTellingIt) {
    RecordingObserver second;
    keyboard->attachObserver(&observer, true);
    keyboard->attachObserver(&second, true);
    EXPECT_EQ(keyboard->getObserver(), &second);
    EXPECT_EQ(observer.hidden, 0);
    // Page 2 lists letters, so the 'x' passes the filter and the test depends only on who is
    // attached.
    keyboard->setPage(2, true, false);
    driver->key('x');
    EXPECT_TRUE(observer.typed.empty());
    EXPECT_EQ(second.typed, (std::vector<int>{'x'}));
    EXPECT_TRUE(keyboard->isVisible());
}

TEST_F(KeyboardTest, VisibilityFollowsTheObserver) {
    keyboard->attachObserver(&observer, false);
    EXPECT_FALSE(keyboard->isVisible());
    keyboard->attachObserver(&observer, true);
    EXPECT_TRUE(keyboard->isVisible());
    // Attaching null hides the keyboard even though the second argument asks to show it.
    keyboard->attachObserver(nullptr, true);
    EXPECT_FALSE(keyboard->isVisible());

    keyboard->show();
    keyboard->detachObserver();  // none: nothing changes
    EXPECT_TRUE(keyboard->isVisible());

    keyboard->attachObserver(&observer, true);
    keyboard->detachObserver();
    // Detaching tells the observer once and hides the keyboard, unlike a replacement, which is
    // silent.
    EXPECT_EQ(observer.hidden, 1);
    EXPECT_EQ(keyboard->getObserver(), nullptr);
    EXPECT_FALSE(keyboard->isVisible());
}

TEST_F(KeyboardTest, KeyCommandsReachTheObserverThroughTheManager) {
    EXPECT_EQ(driver->command(1).command, Gui::KeyEvent::SELECT_ALL);  // no observer: dropped
    keyboard->attachObserver(&observer, false);
    driver->command(1);
    driver->command(3);
    driver->command(5);
    // Code 5 stands for no command here, yet the observer is still called, with NONE.
    EXPECT_EQ(observer.commands, (std::vector<int>{Gui::KeyEvent::SELECT_ALL, Gui::KeyEvent::COPY, Gui::KeyEvent::NONE}));
}

TEST_F(KeyboardTest, PageKeysShowOnlyWhilePageSwitchingIsAllowed) {
    keyboard->setPage(0, false, false);
    EXPECT_FALSE(keyboard->pageKey->isVisible());
    keyboard->setPage(0, true, false);
    EXPECT_TRUE(keyboard->pageKey->isVisible());
    EXPECT_TRUE(keyboard->getPageWindow(0).isVisible());
    EXPECT_FALSE(keyboard->getPageWindow(2).isVisible());
}

TEST_F(KeyboardTest, HeightsOfPagesAndOfTheVisibleKeyboard) {
    keyboard->setPage(1, true, false);
    EXPECT_EQ(keyboard->getPageHeight(3), 43);
    // A page number out of range gives 0 and no error.
    EXPECT_EQ(keyboard->getPageHeight(7), 0);
    EXPECT_EQ(keyboard->getVisibleHeight(), 0);  // hidden, although its page is visible
    keyboard->attachObserver(&observer, true);
    EXPECT_EQ(keyboard->getVisibleHeight(), 41);
    RecordingWindow parent;
    parent.addChild(keyboard);
    parent.setVisibleFlag(false);
    EXPECT_EQ(keyboard->getVisibleHeight(), 41);  // its own flag decides
    // The parent is a local window, so the keyboard is taken out before the parent is destroyed.
    parent.removeChild(keyboard);
}

TEST_F(KeyboardTest, ChangingThePageRebuildsTheKeysWithoutLeavingAnyBehind) {
    const int before = keyboard->layouts;
    for (int round = 0; round < 10; ++round) {
        keyboard->setPage(round % 4, round % 2 == 0, round % 3 == 0);
    }
    EXPECT_EQ(keyboard->layouts, before + 10);
    // Had the old keys stayed, each of the ten rounds would have added four more children.
    EXPECT_EQ(keyboard->getPageWindow(0).children().size(), 4u);  // shift, two letters, page key
}

}  // namespace
}  // namespace keyboardtest
