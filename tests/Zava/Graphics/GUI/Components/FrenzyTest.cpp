/*
 * Feeds the window manager's random exerciser with chosen numbers and checks what it does with
 * them. A step takes one number, reduces it modulo the sum of the action weights to pick an
 * action, and takes further numbers for coordinates or values. script() supplies the numbers,
 * frenzyStep() or update() consumes them, and frenzyLine() reads back the log line that names the
 * action. The last test instead runs ten thousand steps from a seeded generator over a tree of
 * real widgets.
 */
#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/ComboBox.h"
#include "Zava/Graphics/GUI/Components/FileBrowser.h"
#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/MultilineTextField.h"
#include "Zava/Graphics/GUI/Components/SimpleList.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/GUI/Components/ZavaKeyboard.h"
#include "tests/Zava/Graphics/GUI/Components/RecordingWindow.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class FrenzyTest : public kivtest::GuiTest {
protected:
    /// The manager draws the scripted values in order, then zeros.
    void script(Gui::WindowManager& manager, std::deque<std::uint32_t> values) {
        // Values left from an earlier script are dropped. The source refers to this fixture's
        // queue, so two managers scripted in one test would share it.
        scripted = std::move(values);
        manager.setFrenzyRandomSource([this] {
            if (scripted.empty()) {
                return std::uint32_t{0};
            }
            const std::uint32_t value = scripted.front();
            scripted.pop_front();
            return value;
        });
    }

    /// The text of the one exerciser line logged since the last clear.
    std::string frenzyLine() const {
        std::string found;
        // Returns an empty text when no action was logged, and lines of other origin are passed
        // over. Callers clear the log before a step, since a second action line counts as a
        // failure.
        for (const auto& line : log.lines()) {
            if (line.text.rfind("Frenzy: ", 0) == 0) {
                EXPECT_TRUE(found.empty()) << "a second line: " << line.text;
                EXPECT_EQ(line.level, zuz::LOG_INFO);
                EXPECT_EQ(line.module, zuz::moduleId("DRAW"));
                found = line.text;
                // The trailing line break is cut off so that the result can be compared with plain
                // literals.
                while (!found.empty() && found.back() == '\n') {
                    found.pop_back();
                }
            }
        }
        return found;
    }

    std::deque<std::uint32_t> scripted;
};

TEST_F(FrenzyTest, DrawsPickTheActionsByTheirWeightBands) {
    struct Case {
        std::uint32_t draw;
        const char* line;
    };
    // The coordinates and values that follow the pick are zeros.
    const Case cases[] = {
        {0, "Frenzy: toggle isTouch to 1"},
        {99, "Frenzy: toggle isTouch to 1"},
        {100, "Frenzy: mouseMove(0, 0)"},
        {199, "Frenzy: mouseMove(0, 0)"},
        {200, "Frenzy: mouseDrag (0, 0)-(0, 0)-(0, 0)"},
        {299, "Frenzy: mouseDrag (0, 0)-(0, 0)-(0, 0)"},
        {300, "Frenzy: mouseClick(0, 0)"},
        {1299, "Frenzy: mouseClick(0, 0)"},
        {1300, "Frenzy: mouseWheel(-3)"},
        {1399, "Frenzy: mouseWheel(-3)"},
        {1400, "Frenzy: mouseCancel"},
        {1499, "Frenzy: mouseCancel"},
        {1500, "Frenzy: hardwareKeyDown(0)"},
        {1599, "Frenzy: hardwareKeyDown(0)"},
        {1600, "Frenzy: toggle isTouch to 1"},
        {1600 * 1000 + 1300, "Frenzy: mouseWheel(-3)"},
    };
    for (const Case& c : cases) {
        // A new manager for each case starts with the touch flag off; with a shared one the second
        // toggle would log 0 instead of 1.
        auto manager = makeManager();
        script(*manager, {c.draw});
        log.clear();
        manager->frenzyStep();
        EXPECT_EQ(frenzyLine(), c.line) << "draw " << c.draw;
    }
}

TEST_F(FrenzyTest, PointerEventsCarryTheTouchFlagAndReachTheTree) {
    auto manager = makeManager();
    RecordingWindow window;
    window.setPosition(0, 120);
    window.setSize(160, 120);
    manager->addChild(&window);
    drawFrame(*manager);
    EXPECT_FALSE(manager->isFrenzyTouch());
    // Three steps use these up: 0 toggles touch, 300 picks a click at 40 and 50, and 1300 picks
    // the wheel, whose value 4 gives 4 % 5 - 3 = 1. Without an open dialog a coordinate takes one
    // number.
    script(*manager, {0, 300, 40, 50, 1300, 4});
    manager->frenzyStep();
    EXPECT_TRUE(manager->isFrenzyTouch());
    log.clear();
    manager->frenzyStep();
    EXPECT_EQ(frenzyLine(), "Frenzy: mouseClick(40, 50)");
    EXPECT_EQ(window.presses, 1);
    EXPECT_EQ(window.clicks, 1);
    log.clear();
    manager->frenzyStep();
    EXPECT_EQ(frenzyLine(), "Frenzy: mouseWheel(1)");
    // The window was declared after the manager and is destroyed first, so it is taken out of the
    // tree before the scope ends.
    manager->removeAllChildren();
}

TEST_F(FrenzyTest, TheWheelStaysWithinMinusThreeAndOne) {
    auto manager = makeManager();
    // Ten values run through the remainders of 5 twice, so the steps go -3, -2, -1, 0, 1 and then
    // start over.
    for (std::uint32_t value = 0; value < 10; ++value) {
        script(*manager, {1300, value});
        log.clear();
        manager->frenzyStep();
        const int steps = static_cast<int>(value % 5) - 3;
        EXPECT_EQ(frenzyLine(), "Frenzy: mouseWheel(" + std::to_string(steps) + ")");
    }
    // And with the default generator.
    manager->setFrenzyRandomSource(nullptr);
    RecordingWindow window;
    window.setPosition(0, 120);
    window.setSize(160, 120);
    manager->addChild(&window);
    // The wheel has 100 of 1600 parts of the weight, so about 125 of these steps should reach the
    // range checks below.
    for (int i = 0; i < 2000; ++i) {
        log.clear();
        manager->frenzyStep();
        const std::string line = frenzyLine();
        const std::string prefix = "Frenzy: mouseWheel(";
        if (line.rfind(prefix, 0) == 0) {
            // The number is followed by a closing bracket, where stoi stops reading.
            const int steps = std::stoi(line.substr(prefix.size()));
            EXPECT_GE(steps, -3);
            EXPECT_LE(steps, 1);
        }
    }
    manager->removeAllChildren();
}

TEST_F(FrenzyTest, AStoredNextStepRunsOnceThenRandomActionsResume) {
    auto manager = makeManager();
    int runs = 0;
    // A stored step takes the place of the random action for one step, so nothing is logged while
    // it runs.
    manager->setFrenzyNextStep([&runs] { ++runs; });
    script(*manager, {1400, 1400});
    log.clear();
    manager->frenzyStep();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(frenzyLine(), "");
    manager->frenzyStep();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(frenzyLine(), "Frenzy: mouseCancel");
    // A stored step may store its successor; that one runs at the next step.
    manager->setFrenzyNextStep([&] { manager->setFrenzyNextStep([&runs] { runs += 10; }); });
    // This step only stores the successor and the next one adds 10 to the earlier 1. The stored
    // step has to be cleared before it is run, or clearing it afterwards would wipe out the
    // successor.
    manager->frenzyStep();
    manager->frenzyStep();
    EXPECT_EQ(runs, 11);
}

TEST_F(FrenzyTest, AddedActionsShareTheDrawAndWeightsMustBePositive) {
    auto manager = makeManager();
    int added = 0;
    // The new action gets the band behind the built-in ones, 1600 to 1999, and raises the total to
    // 2000. Both ends of the band are drawn below.
    manager->addFrenzyAction([&added] { ++added; }, 400);
    script(*manager, {1600, 1999, 2000});
    manager->frenzyStep();
    manager->frenzyStep();
    EXPECT_EQ(added, 2);
    manager->frenzyStep();  // 2000 mod 2000 = 0: toggle touch
    EXPECT_EQ(added, 2);
    EXPECT_TRUE(manager->isFrenzyTouch());
    // An action without weight would own no number and could not be picked, so zero is refused
    // with an exception.
    EXPECT_THROW(manager->addFrenzyAction([] {}, 0), std::invalid_argument);
}

TEST_F(FrenzyTest, TheModeStepsOncePerUpdateWhileOn) {
    auto manager = makeManager();
    int runs = 0;
    // The large weight makes the band run from 1600 to 1001599. The constant 1700 lands in it, so
    // each random step adds one to the count.
    manager->addFrenzyAction([&runs] { ++runs; }, 1000000);
    manager->setFrenzyRandomSource([] { return std::uint32_t{1700}; });
    manager->update(0.016);
    EXPECT_EQ(runs, 0);
    manager->setFrenzyMode(true);
    EXPECT_TRUE(manager->isFrenzyMode());
    manager->update(0.016);
    manager->update(0.016);
    EXPECT_EQ(runs, 2);
    // The stored step uses up the third update: the step count goes to 3 while runs stays at 2.
    manager->setFrenzyNextStep([] {});
    manager->update(0.016);
    EXPECT_EQ(manager->getFrenzyStepCount(), 3u) << "a scripted step counts too";
    manager->setFrenzyMode(false);
    manager->update(0.016);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(manager->getFrenzyStepCount(), 3u);
}

TEST_F(FrenzyTest, AboutHalfTheCoordinatesFallOnAnOpenDialog) {
    auto manager = makeManager();
    Gui::Window dialog;
    dialog.setPosition(100, 80);
    dialog.setSize(8, 6);
    manager->addModal(&dialog);
    drawFrame(*manager);
    // The counting below has these edges written in as numbers, so the test stops here if the
    // manager placed the dialog elsewhere.
    ASSERT_EQ(dialog.left(), 100);
    ASSERT_EQ(dialog.bottom(), 74);
    int insideX = 0;
    int insideY = 0;
    const int draws = 10000;
    // The dialog spans 8 of 160 columns and 6 of 120 rows, 5 percent on each axis. Even spreading
    // would give about 500 hits in 10000, far below the 4000 required, so the hits can only come
    // from aiming at the dialog. The limits of 40 and 60 percent leave room for chance.
    for (int i = 0; i < draws; ++i) {
        const int x = manager->frenzyRandomX();
        const int y = manager->frenzyRandomY();
        EXPECT_TRUE(x >= 0 && x < 160) << x;
        EXPECT_TRUE(y >= 0 && y < 120) << y;
        insideX += (x >= 100 && x < 108) ? 1 : 0;
        insideY += (y >= 74 && y < 80) ? 1 : 0;
    }
    EXPECT_GT(insideX, draws * 40 / 100);
    EXPECT_LT(insideX, draws * 60 / 100);
    EXPECT_GT(insideY, draws * 40 / 100);
    EXPECT_LT(insideY, draws * 60 / 100);

    // A hidden dialog draws nothing to it.
    dialog.setVisibleFlag(false);
    // With no visible dialog to aim at, no number is spent on that choice: 0 and 7 come back
    // directly as the two coordinates.
    script(*manager, {0, 7});
    EXPECT_EQ(manager->frenzyRandomX(), 0);
    EXPECT_EQ(manager->frenzyRandomX(), 7);
    manager->removeAllChildren();
}

class FrenzyTreeTest : public kivtest::GuiTest {
protected:
    FrenzyTreeTest() : GuiTest(320, 240) {}
};

TEST_F(FrenzyTreeTest, TenThousandStepsOverDialogsListsFieldsAndTheKeyboard) {
    // Built by hand because this test needs a real keyboard, made by the factory. The screen size
    // then has to be passed on here too.
    auto manager = std::make_unique<Gui::WindowManager>([] { return std::make_unique<Gui::ZavaKeyboard>(); });
    manager->screenResized(targetWidth(), targetHeight());
    manager->addChild(manager->getKeyboard());
    Gui::Window screen;
    // Positions name the top left corner with y growing upwards, so the top of the target is its
    // height. Children below have negative y for the same reason.
    screen.setPosition(0, targetHeight());
    screen.setSize(targetWidth(), targetHeight());
    manager->insertChildAfter(&screen, nullptr);
    Gui::TextField field;
    field.setPosition(10, -10);
    field.setSize(150, 30);
    screen.addChild(&field);
    Gui::MultilineTextField notes;
    notes.setPosition(10, -50);
    notes.setSize(150, 60);
    screen.addChild(&notes);
    Gui::SimpleList list;
    list.setItems({"LOWW", "LOWS", "LOWI", "LOWG", "LOWK", "LOWL", "LZIB", "LHBP", "EDDM", "EDDF"});
    list.setPosition(170, -10);
    list.setSize(140, 100);
    screen.addChild(&list);
    Gui::ComboBox combo;
    combo.setItems({"METAR", "TAF", "PIREP"});
    combo.setPosition(170, -120);
    combo.setSize(100, 26);
    screen.addChild(&combo);

    // A browser over a made-up tree: folders open, files report, ".." leads up.
    Gui::FileBrowser browser(
        Gui::FileBrowser::VIEW_GRID, "/data", "*.xml", [](const Gui::FolderRequest& request, const std::atomic<bool>&) {
            // Any path but the empty one gives the same three entries, so random clicks can open
            // "sub" again and again without reaching an end. The empty path stands above the root
            // and lists a drive.
            std::vector<DirectoryEntry> entries = {{"..", "..", "", DirectoryEntry::TYPE_FOLDER},
                                                   {"sub", "sub", "", DirectoryEntry::TYPE_FOLDER},
                                                   {"a.xml", "a.xml", "2024-01-01", DirectoryEntry::TYPE_FILE}};
            if (request.path.empty()) {
                entries = {{"/", "/ Local", "", DirectoryEntry::TYPE_DRIVE}};
            }
            return entries;
        });
    browser.setPosition(10, -130);
    browser.setSize(150, 100);
    screen.addChild(&browser);

    Gui::ButtonDialog dialog;
    dialog.setTitleAndMessage("Question", "Keep going?");
    dialog.addButton(
        "No", [&dialog] { dialog.hide(); }, Gui::makeButtonStyle());
    dialog.addButton(
        "Yes", [&dialog] { dialog.hide(); }, Gui::makeMainButtonStyle());
    manager->addModal(&dialog);
    // The dialog belongs to the manager from the start but is hidden, so the first steps meet the
    // widgets behind it.
    dialog.setVisibleFlag(false);

    std::uint32_t seed = 12345;
    manager->setFrenzyRandomSource([&seed] {
        // The fixed seed makes a failing run repeatable. Unsigned arithmetic wraps at 32 bits by
        // definition, and the low bits of such a generator repeat quickly, so they are shifted
        // out.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    });
    // Now and then the dialog comes back, so steps land on it too.
    manager->addFrenzyAction([&] { manager->queueModal(&dialog); }, 50);
    manager->setFrenzyMode(true);
    for (int frame = 0; frame < 10000; ++frame) {
        manager->showNextModal();
        // Turns 0, 200 and so on up to 9800 draw as well, 50 in all; the others only update.
        if (frame % 200 == 0) {
            drawFrame(*manager, 0.02);
        } else {
            manager->update(0.02);
        }
    }
    manager->setFrenzyMode(false);
    drawFrame(*manager);
    // No result is compared: the test passes when the whole run ends without a crash, an exception
    // or a failed check.
    SUCCEED();
    // The widgets live on the stack and were declared after the manager, so they go first and must
    // be detached before that.
    manager->removeAllChildren();
}

}  // namespace
