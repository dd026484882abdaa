/*
 * Checks the small windows around a flight-plan request: the notice shown while it runs, the
 * window that reports an error, and the question asked before a plan is cleared. Each test puts
 * its window on a manager, advances time by passing seconds to frame(), and reads the window's
 * state or the calls recorded by the delegate. The notice and the question are modals, which
 * appear when a frame takes them from the queue, while the error window is a plain child that its
 * owner shows and hides. One test calls show() and hide() from a second thread while the test's
 * own thread draws.
 */
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "screens/dialogs/ClearRouteDialog.h"
#include "screens/dialogs/FplnErrorWindow.h"
#include "screens/dialogs/LoadInProgressDialog.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace flightplannoticestest {
namespace {

using Strings = std::vector<std::string>;

/// The notices on a plain manager, as the application window manager holds them.
class FlightPlanNoticesTest : public kivtest::GuiTest {
protected:
    FlightPlanNoticesTest() : GuiTest(320, 200) {}

    void TearDown() override {
        if (manager) {
            manager->removeAllChildren();
        }
        manager.reset();
        GuiTest::TearDown();
    }

    // The first frame takes no time, so the clock of an animated dialog still stands at zero when
    // the test starts to count.
    void showAlone(Gui::Window& dialog) {
        manager = makeManager();
        manager->addModal(&dialog);
        dialog.show();
        frame(0.0);
        ASSERT_TRUE(dialog.isVisible());
    }

    /// A frame of the application's loop, which shows the next queued dialog first.
    void frame(double seconds = 1.0 / 60.0) {
        manager->showNextModal();
        drawFrame(*manager, seconds);
    }

    // Unlike the click helper of a test that draws afterwards, this one draws no frame, so checks
    // right after it see what the click itself did.
    void clickCentre(Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        kivtest::GuiDriver(*manager).click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
    }

    std::unique_ptr<Gui::WindowManager> manager;
};

// The frames add up to 0.6, 1.6 and 2.1 seconds. One dot per full half second gives one dot and
// then three. The frame that passes two seconds still shows three dots, and the count returns to
// none on the frame after it.
TEST_F(FlightPlanNoticesTest, TheProgressNoticeAddsADotEveryHalfSecondAndStartsAgainAfterTwo) {
    Gui::LoadInProgressDialog dialog;
    showAlone(dialog);
    EXPECT_EQ(dialog.getDrawnText(), "Requesting flight plan");
    frame(0.6);
    EXPECT_EQ(dialog.getDrawnText(), "Requesting flight plan.");
    frame(1.0);
    EXPECT_EQ(dialog.getDrawnText(), "Requesting flight plan...") << "at 1.6 s";
    frame(0.5);
    EXPECT_EQ(dialog.getDrawnText(), "Requesting flight plan...") << "the frame after 2.0 s still has three";
    frame(1.0 / 60.0);
    EXPECT_EQ(dialog.getDrawnText(), "Requesting flight plan") << "and the next starts again";
}

// The button reports 14 until setCancelButtonId() changes it, and the test expects the new number
// on the next showing. Cancelling already hides the notice, so the hide() at the end acts on a
// hidden one.
TEST_F(FlightPlanNoticesTest, CancelPassesTheIdentifierAndHides) {
    Gui::LoadInProgressDialog dialog;
    showAlone(dialog);
    clickCentre(dialog.getCancelButton());
    EXPECT_EQ(delegate.calls(), Strings{"ButtonPressed(14)"});
    EXPECT_FALSE(dialog.isVisible());

    delegate.clear();
    dialog.setCancelButtonId(7);
    dialog.show();
    frame();
    clickCentre(dialog.getCancelButton());
    EXPECT_EQ(delegate.calls(), Strings{"ButtonPressed(7)"});
    dialog.hide();
    EXPECT_FALSE(dialog.isVisible()) << "a second hide is harmless";
}

// The second thread only changes the notice, while frames and clicks stay on this thread. Whatever
// the interleaving, the last hide() has to win: the notice must be neither visible nor left in the
// queue, from where a later frame would bring it up.
TEST_F(FlightPlanNoticesTest, ARequestThreadShowsAndHidesTheNoticeWhileFramesRun) {
    Gui::LoadInProgressDialog dialog;
    showAlone(dialog);
    std::atomic<bool> done{false};
    std::thread requester([&] {
        for (int i = 0; i < 1000; ++i) {
            dialog.setCancelButtonId(14);
            dialog.show();
            dialog.hide();
            dialog.hide();
        }
        done = true;
    });
    while (!done) {
        frame();
        // The other thread may hide the notice between this check and the click, so a click can
        // miss. How many calls are recorded depends on timing, and for that reason the test checks
        // the identifier in them and not their number.
        if (dialog.isVisible()) {
            clickCentre(dialog.getCancelButton());
        }
    }
    requester.join();
    // Frames after the join let the manager act on the last requests of the thread, which no
    // longer change.
    frame();
    frame();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(manager->isModalQueued(&dialog));
    for (const std::string& call : delegate.calls()) {
        EXPECT_EQ(call, "ButtonPressed(14)");
    }

    // A show from the thread after its last hide still brings the notice up.
    std::thread([&] {
        dialog.hide();
        dialog.show();
    }).join();
    frame();
    frame();
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(FlightPlanNoticesTest, RenderedHalfwayThroughItsDots) {
    Gui::LoadInProgressDialog dialog;
    showAlone(dialog);
    // At 1.2 seconds two full half seconds have passed, so the picture shows two dots.
    frame(1.2);
    kivtest::expectRendering(target(), "load-in-progress", {4, 0.002});
}

// The flash lasts from show() until half a second of frame time has passed: it is on at 0.4 and
// off at 0.5. Only the flash is timed; the window itself is still there 30 seconds later.
TEST_F(FlightPlanNoticesTest, TheErrorWindowFlashesForHalfASecondEachTimeItAppears) {
    Gui::FplnErrorWindow window;
    manager = makeManager();
    manager->addChild(&window);
    EXPECT_FALSE(window.isVisible()) << "hidden until its owner shows it";
    window.show();
    EXPECT_TRUE(window.isFlashing());
    // The flash has to raise the demand for redrawing while it runs. The demand is one shared
    // object, not part of this window.
    EXPECT_EQ(RedrawDemand::instance().getLevel(), 2);
    frame(0.4);
    EXPECT_TRUE(window.isFlashing());
    frame(0.1);
    EXPECT_FALSE(window.isFlashing());
    frame(30.0);
    EXPECT_TRUE(window.isVisible()) << "it stays until its owner hides it";
    window.hide();
    window.show();
    EXPECT_TRUE(window.isFlashing()) << "the flash restarts on every show";
    // The window is a local and the manager is a member that outlives it, so it is taken out
    // before it is destroyed.
    manager->removeChild(&window);
}

// Calling setup() twice must replace the buttons and the text, not add to them: there are two
// buttons, and the text belongs to the last call. Button 0 closes the dialog without a call and
// button 1 clears the route.
TEST_F(FlightPlanNoticesTest, TheClearQuestionKeepsTwoButtonsAndClearsOnYes) {
    Gui::ClearRouteDialog dialog;
    dialog.setup(false);
    dialog.setup(true);
    ASSERT_EQ(dialog.getButtons().size(), 2u);
    showAlone(dialog);
    EXPECT_EQ(dialog.getMessageLines(), Strings{"Are you sure you want to clear the flight plan?"});
    EXPECT_EQ(dialog.getButtons()[0]->getText(), "No");
    clickCentre(*dialog.getButtons()[0]);
    EXPECT_TRUE(delegate.calls().empty());
    EXPECT_FALSE(dialog.isVisible());

    dialog.setup(false);
    dialog.show();
    frame();
    EXPECT_EQ(dialog.getMessageLines(),
              Strings{"Are you sure you want to abandon this dispatched flight and clear the flight plan?"});
    clickCentre(*dialog.getButtons()[1]);
    EXPECT_EQ(delegate.calls(), Strings{"ClearRoute()"});
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace flightplannoticestest
