/*
 * Drives the status window through drawn frames on a small screen and checks its layout, time
 * estimate, hiding, messages and pixels. The frame length passed to drawFrame is the window's
 * clock, so the tests choose the elapsed time exactly and need no waiting. Setters change the
 * state, and the next layout or frame turns it into size, title, estimate or picture, which is why
 * many checks follow a frame or a call to getLaidOutSize. The fixture owns both the manager and
 * the window; the manager is handed a raw pointer.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "screens/map/StatusWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace statuswindowtest {

// The two colours a pixel on the bar's middle line can show: white where the fill lies, the dark
// panel colour where it does not.
constexpr std::array<int, 4> kWhite{255, 255, 255, 255};
constexpr std::array<int, 4> kPanel{0x20, 0x20, 0x20, 255};

/// A 320 x 80 screen with the status window in progress mode, 200 px wide, its top at y 70.
class StatusWindowTest : public kivtest::GuiTest {
protected:
    StatusWindowTest() : GuiTest(320, 80) {}

    void SetUp() override {
        GuiTest::SetUp();
        // A skipped test leaves both pointers null, which TearDown copes with because resetting an
        // empty unique_ptr does nothing.
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        status = std::make_unique<Gui::StatusWindow>();
        manager->addChild(status.get());
        status->setPreferredWidth(200);
        // The x of 0 does not last: layout centres the window in its parent, at (320 - 200) / 2 =
        // 60. The y of 70 is kept.
        status->setPosition(0, 70);
        status->show();
    }

    void TearDown() override {
        status.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    /// Frames of the given length until that much time has passed.
    void run(double seconds, double frame = 0.5) {
        // The small tolerance keeps rounding in the summed time from adding a frame: a sum that
        // ends a hair below the target counts as having reached it.
        for (double t = 0.0; t < seconds - 1e-9; t += frame) {
            drawFrame(*manager, frame);
        }
    }

    /// Where the bar lies on screen: its left edge, its middle line.
    int barLeft() const { return status->left() + status->getMargin(); }
    // Screen y grows upwards, so the middle of the window lies half its height below its top.
    int barMiddle() const { return status->top() - status->height() / 2; }
    int trackWidth() const { return status->width() - 2 * status->getMargin(); }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::StatusWindow> status;
};

TEST_F(StatusWindowTest, StartsHiddenInProgressModeWithTheSizeOfItsTwoLinesAndBar) {
    Gui::StatusWindow fresh;
    EXPECT_EQ(fresh.className(), "StatusWindow");
    EXPECT_FALSE(fresh.isVisible());
    const Gui::Size size = status->getLaidOutSize();
    const int line = status->getTextStyle().getLineHeight();
    EXPECT_EQ(status->getBarHeight(), mmToPx(3.0));
    EXPECT_EQ(size.width, 200);
    // From top to bottom the height adds up to one bar of 3 mm, two lines of text and four
    // margins.
    EXPECT_EQ(size.height, mmToPx(3.0) + 4 * status->getMargin() + 2 * line);
    EXPECT_FALSE(status->isMessageMode());
    EXPECT_EQ(status->getPosition().x, (320 - 200) / 2) << "centred in the parent";
    EXPECT_EQ(status->getPositionY(), 70) << "the vertical place is the caller's";
}

TEST_F(StatusWindowTest, TheEstimateFollowsProgressAndElapsedTime) {
    struct Case {
        float progress;
        double seconds;
        std::string etr;
    };
    // The remaining time is elapsed * (1 - progress) / progress, cut down to whole units: 30 s at
    // 0.25 leaves 90 s, shown as "1 min", and 30 s at 0.1 leaves 270 s, shown as "4 min". Zero
    // progress would divide by zero and gives "Calculating" instead. Full progress reads
    // "Finished" after a single frame of 0.25 s, before a whole second has passed.
    for (const Case& c : {Case{0.25f, 30.0, "1 min"}, Case{0.5f, 30.0, "30 s"}, Case{0.0f, 30.0, "Calculating"},
                          Case{0.9f, 30.0, "3 s"}, Case{0.1f, 30.0, "4 min"}, Case{1.0f, 0.25, "Finished"}}) {
        SCOPED_TRACE(c.progress);
        status->resetElapsed();
        status->setProgress(c.progress);
        run(c.seconds, 0.25);
        EXPECT_EQ(status->getEtrText(), c.etr);
    }
}

TEST_F(StatusWindowTest, AFrameThatCrossesNoWholeSecondKeepsTheEstimate) {
    status->setProgress(0.5f);
    drawFrame(*manager, 10.2);  // 10.2 s: r = 10.2 s
    ASSERT_EQ(status->getEtrText(), "10 s");
    // At 10.5 s this progress would give 31.5 s, so the unchanged "10 s" shows that a new progress
    // value alone does not refresh the text; crossing a whole second does.
    status->setProgress(0.25f);
    drawFrame(*manager, 0.3);  // 10.5 s: no whole second reached
    EXPECT_EQ(status->getEtrText(), "10 s");
    drawFrame(*manager, 0.6);  // 11.1 s: r = 33.3 s
    EXPECT_EQ(status->getEtrText(), "33 s");
}

TEST_F(StatusWindowTest, AHideDelayHidesOnceItHasRunOutAndANegativeOneKeepsTheWindow) {
    status->setHideDelay(2.0);
    EXPECT_TRUE(status->isHideArmed());
    // Four frames of 0.5 s bring the elapsed time to exactly 2.0 s, and the window is still there:
    // the delay must be exceeded, not just reached. The fifth frame, at 2.5 s, hides it and
    // disarms the delay.
    run(2.0);
    EXPECT_TRUE(status->isVisible()) << "not before the delay has passed";
    drawFrame(*manager, 0.5);
    EXPECT_FALSE(status->isVisible());
    EXPECT_FALSE(status->isHideArmed());

    status->show();
    status->setHideDelay(-1.0);
    EXPECT_FALSE(status->isHideArmed());
    run(60.0, 1.0);
    EXPECT_TRUE(status->isVisible());
}

TEST_F(StatusWindowTest, AProgressOutsideZeroToOneIsRefusedAndTheOldOneStays) {
    status->setProgress(0.25f);
    for (const auto& [progress, text] :
         std::vector<std::pair<float, std::string>>{{1.5f, "StatusWindow::setProgress: Wrong parameter: 1.500000"},
                                                    {-0.5f, "StatusWindow::setProgress: Wrong parameter: -0.500000"}}) {
        try {
            // A refused value throws before the stored progress changes, and the error text
            // carries the value with six decimals. Reaching the line after this call therefore
            // means that the value was accepted.
            status->setProgress(progress);
            ADD_FAILURE() << "accepted " << progress;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), text);
        }
        EXPECT_EQ(status->getProgress(), 0.25f);
    }
    EXPECT_TRUE(log.contains("Exception: StatusWindow::setProgress: Wrong parameter: 1.500000"));
}

TEST_F(StatusWindowTest, AMessageFromAnotherThreadTakesEffectAtTheNextLayout) {
    drawFrame(*manager);
    std::thread worker([this] { status->setMessage(true, "Requested weather is up to date."); });
    // Joining first makes sure the message has been handed over, so the unchanged mode below is
    // due to the missing layout and not to a slow thread.
    worker.join();
    EXPECT_FALSE(status->isMessageMode()) << "not before the next layout";
    drawFrame(*manager);
    EXPECT_TRUE(status->isMessageMode());
    EXPECT_EQ(status->getMessageText(), "Requested weather is up to date.");
    const TextStyle& text = status->getTextStyle();
    const int width = text.getTextWidth("Requested weather is up to date.") + 2 * status->getMargin();
    EXPECT_EQ(status->width(), width);
    EXPECT_EQ(status->height(), text.getLineHeight() + status->getHalfMargin() + status->getMargin());
    EXPECT_EQ(status->getPosition().x, (320 - width) / 2);

    // Switching message mode off needs no frame here, because getLaidOutSize applies the waiting
    // message itself; the width returns to the preferred 200.
    status->setMessage(false, "");
    EXPECT_EQ(status->getLaidOutSize().width, 200) << "back in progress mode";
}

TEST_F(StatusWindowTest, TheTitleNamesTheTransferOfTheMode) {
    for (const auto& [mode, title] : std::vector<std::pair<std::string, std::string>>{
             {"pilot", "Uplinking Wx"}, {"dispatcher", "Downloading Wx"}}) {
        setApplicationModeText(mode);
        // The title is set during layout, so the window is marked dirty and laid out again under
        // the mode just chosen.
        status->markLayoutDirty();
        status->getLaidOutSize();
        EXPECT_EQ(status->getTitle(), title);
    }
}

TEST_F(StatusWindowTest, APressOnTheWindowGivesItTheFocus) {
    drawFrame(*manager);
    kivtest::GuiDriver(*manager).press(status->left() + 5, status->top() - 5);
    EXPECT_TRUE(status->isFocused());
}

TEST_F(StatusWindowTest, TheFillIsDrawnOnlyWhenWiderThanTheBarIsHigh) {
    // The screen edges are known once a frame has drawn the window where its layout put it.
    drawFrame(*manager);
    drawFrame(*manager);
    const int bar = status->getBarHeight();
    // Just inside the fill's left end, clear of the track's outline.
    const int x = barLeft() + 3;
    // This progress makes the fill as wide as the bar is high, which is still too narrow to be
    // drawn. With a bar of 12 px on a track of 180 px, 12 / 180 gives 12 px and no fill, while two
    // pixels more give 14 px and a visible one.
    const float atBarHeight = static_cast<float>(bar) / static_cast<float>(trackWidth());
    struct Case {
        float progress;
        bool filled;
    };
    for (const Case& c : {Case{0.0f, false}, Case{atBarHeight, false}, Case{atBarHeight + 2.0f / trackWidth(), true},
                          Case{1.0f, true}}) {
        SCOPED_TRACE(c.progress);
        status->setProgress(c.progress);
        // A frame of length zero redraws with the new progress without moving the clock.
        drawFrame(*manager, 0.0);
        const auto seen = pixel(x, barMiddle());
        EXPECT_TRUE(kivtest::nearColor(seen, c.filled ? kWhite : kPanel, 4))
            << int(seen[0]) << "," << int(seen[1]) << "," << int(seen[2]) << "," << int(seen[3]);
    }
}

TEST_F(StatusWindowTest, RendersTitleBarAndEstimate) {
    status->setProgress(0.37f);
    // 80 s at 0.37 leave 80 * 0.63 / 0.37, about 136 s, which is cut down to "2 min".
    run(80.0);
    ASSERT_EQ(status->getEtrText(), "2 min");
    drawFrame(*manager, 0.0);
    // The fill's right end is the track width times the progress, rounded to the nearest pixel.
    // Sampling 4 px to either side keeps clear of the blended edge.
    const int filledTo = barLeft() + 1 + static_cast<int>(trackWidth() * 0.37f + 0.5f);
    EXPECT_TRUE(kivtest::nearColor(pixel(filledTo - 4, barMiddle()), kWhite, 4));
    EXPECT_TRUE(kivtest::nearColor(pixel(filledTo + 4, barMiddle()), kPanel, 4));
    kivtest::expectRendering(target(), "status-progress", {4, 0.002});
}

}  // namespace statuswindowtest
