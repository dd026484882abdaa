/*
 * Runs the closing sequence on a real controller that draws into a small GL target, and checks
 * what it leaves behind: written settings, a last frame with the shutdown notice, and a stopped
 * application. A test first calls start(), which builds the controller and draws one frame, then
 * hands it to runClosingSequence with a ControllerLoopApp and a ProbingPresenter. The loop app
 * records the order of draw and stop, and the presenter copies the target's pixels at each
 * presented frame, so order and picture can be judged afterwards.
 */
#include "platform/linux/ClosingSequence.h"

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "platform/linux/IFramePresenter.h"
#include "platform/linux/IMainLoopApp.h"
#include "screens/map/ZavaWindowManager.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/support/GlTarget.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

/// The application as the main loop runs it: draws the controller's frame; stopping
/// releases the application state, which writes it, as the application object does.
class ControllerLoopApp final : public kivplatform::IMainLoopApp {
public:
    explicit ControllerLoopApp(GuiManagerBase& controller) : mController(controller) {}

    double Update() override { return 0.0; }
    void Draw() override {
        calls.push_back("draw");
        mController.draw();
    }
    void stop() override {
        calls.push_back("stop");
        releaseAppConfigManager();
    }

    std::vector<std::string> calls;

private:
    GuiManagerBase& mController;
};

/// Keeps what each presented frame showed at the probe.
class ProbingPresenter final : public kivplatform::IFramePresenter {
public:
    explicit ProbingPresenter(const kivtest::GlTarget& target) : mTarget(target) {}

    bool hasGlContext() const override { return context; }
    void presentFrame() override { frames.push_back(mTarget.pixels()); }
    void firstFrameDrawn() override {}

    bool context = true;
    std::vector<std::vector<std::uint8_t>> frames;

private:
    const kivtest::GlTarget& mTarget;
};

class ClosingSequenceTest : public kivtest::ControllerFixture {
protected:
    // The map and services are set up before the layout, and one update and one draw follow, so
    // that the closing sequence meets a controller that has already been through a frame.
    kivtest::TestController& start() {
        kivtest::TestController& made = makeWithWindows();
        made.InitMapAndServices(&services.airac);
        layOut();
        made.update(0.1);
        made.draw();
        return made;
    }

    Gui::ButtonDialog& notice() { return controller->getWindowManager()->getShutdownDialog(); }

    /// The colour at (x, y) of a frame kept bottom row first.
    std::array<std::uint8_t, 4> at(const std::vector<std::uint8_t>& frame, int x, int y) const {
        // Rows are 320 pixels of four bytes: (10, 2) starts at byte (2 * 320 + 10) * 4 = 2600.
        // There is no range check, so the caller must keep x and y inside the frame.
        const std::size_t i = (static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)) * 4;
        return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
    }

    static std::array<int, 4> toInts(const std::array<std::uint8_t, 4>& colour) {
        return {colour[0], colour[1], colour[2], colour[3]};
    }

    // The bytes are added as int, so the sum cannot wrap, and alpha is left out: (30, 60, 90)
    // gives 60.
    static int brightness(const std::array<std::uint8_t, 4>& colour) { return (colour[0] + colour[1] + colour[2]) / 3; }
};

TEST_F(ClosingSequenceTest, ASettingsChangeOfThisRunIsInTheFileAtTheNextStart) {
    kivtest::TestController& made = start();
    // A reference, so the assignments below change the controller's current settings in place. The
    // test itself saves nothing.
    WxDownloadValues& values = made.getWxDownloadSettings()->currentSettings();
    values.connectionType = "ACARS";
    values.fetchMinutes = 25;
    ControllerLoopApp app(made);
    ProbingPresenter presenter(target());

    kivplatform::runClosingSequence(made, app, presenter);

    EXPECT_EQ(app.calls, (std::vector<std::string>{"draw", "stop"}));
    zuz::IZavaConfigManager* next = getAppConfigManager();
    std::string connection;
    std::string interval;
    // The fallback differs from both expected values, so a key missing from the file fails the
    // test.
    next->getString("ConnectionType", connection, "Internet");
    next->getString("FetchIntervalSecs", interval, "Internet");
    EXPECT_EQ(connection, "ACARS");
    // The 25 minutes are stored as seconds: 25 * 60 = 1500.
    EXPECT_EQ(interval, "1500");
}

TEST_F(ClosingSequenceTest, TheLastFrameShowsTheShutdownNotice) {
    kivtest::TestController& made = start();
    ControllerLoopApp app(made);
    ProbingPresenter presenter(target());
    // The notice must still be hidden here, because the frame presented next is the baseline for
    // the comparison.
    ASSERT_FALSE(notice().isVisible());
    app.Draw();
    presenter.presentFrame();

    kivplatform::runClosingSequence(made, app, presenter);

    ASSERT_EQ(presenter.frames.size(), 2U);
    ASSERT_TRUE(notice().isVisible());
    const int area = notice().width() * notice().height();
    // A dialog without a real size would make the limits below, which are shares of its area,
    // meaningless.
    ASSERT_GT(area, 400);
    const std::vector<std::uint8_t>& before = presenter.frames[0];
    const std::vector<std::uint8_t>& closing = presenter.frames[1];
    // What changed is the notice: a dark face the size of the dialog with the light text on it.
    int changed = 0;
    int dark = 0;
    int light = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const auto now = at(closing, x, y);
            // Differences within the tolerance of 8 count as unchanged, so only clearly different
            // pixels are judged.
            if (kivtest::nearColor(now, toInts(at(before, x, y)), 8)) {
                continue;
            }
            ++changed;
            // A brightness from 60 to 150 counts as neither dark nor light, which leaves out the
            // blended edges of the letters.
            dark += brightness(now) < 60 ? 1 : 0;
            light += brightness(now) > 150 ? 1 : 0;
        }
    }
    // The changed pixels must come to between 80 and 120 percent of the dialog: an area of 10000
    // allows 8001 to 11999.
    EXPECT_GT(changed, area * 8 / 10);
    EXPECT_LT(changed, area * 12 / 10);
    EXPECT_GT(dark, changed / 2);
    EXPECT_GT(light, 50) << "Application shutting down...";
}

TEST_F(ClosingSequenceTest, WithoutAContextNothingIsDrawnButTheApplicationStops) {
    kivtest::TestController& made = start();
    ControllerLoopApp app(made);
    ProbingPresenter presenter(target());
    presenter.context = false;

    kivplatform::runClosingSequence(made, app, presenter);

    EXPECT_EQ(app.calls, std::vector<std::string>{"stop"});
    EXPECT_TRUE(presenter.frames.empty());
}

}  // namespace
