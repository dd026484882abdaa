#pragma once

#include "platform/linux/IMainLoopApp.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Gui {
class MapWindow;
}

namespace kivplatform {

/// What a pan measurement asks for: KIV_PAN_MEASURE=<frames timed>, KIV_PAN_MEASURE_SETTLE=<seconds
/// the map stands before the drag>, KIV_PAN_MEASURE_SCENE=bench for map_bench's scene (every
/// product and layer group on, zoom 4 over the Alps) in place of the user's, KIV_PAN_MEASURE_MAP_ONLY=1
/// to hide every window but the map during the drag, which shows what the windows over it cost.
struct PanMeasureRequest {
    static constexpr std::uint64_t DEFAULT_FRAMES = 100;
    static constexpr std::uint64_t DEFAULT_SETTLE_SECONDS = 8;

    std::uint64_t frames = DEFAULT_FRAMES;
    std::uint64_t settleSeconds = DEFAULT_SETTLE_SECONDS;
    bool benchScene = false;
    bool mapOnly = false;

    /// None without a KIV_PAN_MEASURE that is a positive number; the variables are read through the lookup.
    static std::optional<PanMeasureRequest> fromEnvironment(const std::function<const char*(const char*)>& lookup);
};

/// The running program's pan frame: once the map window is up and has stood for the settle time,
/// drags the map back and forth by 24 x 12 pixels a frame, as map_bench's pan case moves it, with
/// mouse events through the window's own event queue, so that every frame has event handling, the
/// update, the window manager's draw of the map and the windows over it, and the swap. After a few
/// frames to warm up it times the requested number of frames, logs and prints the medians, and
/// asks the program to close. The press is made at the middle of the map as it is laid out then. A map
/// that changes size during the drag (the window made full screen) is let go, pressed again at its new
/// middle, and starts the warm-up and the timing again, so that every frame timed has the size the result names.
/// In map_bench's scene a view moved away while the map stands (the first start's saved position) is
/// set back, and the map stands for the whole settle time again.
class PanMeasure final : public IMainLoopApp {
public:
    struct Hooks {
        /// The main screen's map window, null while there is none.
        std::function<Gui::MapWindow*()> mapWindow;
        /// Puts away the dialogs over the map (the start's warning), so that the drag reaches it.
        std::function<void()> hideDialogs;
        /// The height of the window the pointer's y is measured in, down from its top in SDL's events
        /// and up from its bottom in the window manager's.
        std::function<int()> windowHeight;
        /// Queues an event for the main loop (SDL_PushEvent in the program).
        std::function<void(SDL_Event&)> pushEvent;
        /// Monotonic nanoseconds.
        std::function<std::int64_t()> now;
        /// CPU nanoseconds of the whole process, all threads (the renderer's too).
        std::function<std::int64_t()> processCpu;
    };

    /// The medians of the timed frames, in milliseconds.
    struct Result {
        std::uint64_t frames = 0;
        double frame = 0.0;
        double draw = 0.0;
        double update = 0.0;
        /// Everything else of a frame: the swap, waiting and event handling.
        double rest = 0.0;
        /// The 90th percentile of the frames, and the means of the parts of the slowest tenth of
        /// them: where the slow frames lose their time.
        double frameP90 = 0.0;
        double slowDraw = 0.0;
        double slowUpdate = 0.0;
        double slowRest = 0.0;
        /// The process's CPU time over the frames timed, per frame (mean): the work, whatever the load.
        double processCpu = 0.0;
        int mapWidth = 0;
        int mapHeight = 0;
        /// Of the frames timed, those that moved the ground's kept picture instead of drawing it afresh.
        std::uint64_t groundShifts = 0;

        std::string text() const;
    };

    static constexpr std::uint64_t WARM_UP_FRAMES = 10;
    static constexpr int PAN_STEP_X = 24;
    static constexpr int PAN_STEP_Y = 12;

    PanMeasure(IMainLoopApp& app, PanMeasureRequest request, Hooks hooks);

    double Update() override;
    void Draw() override;
    void stop() override { mApp.stop(); }

    /// Set once the frames are timed.
    const std::optional<Result>& result() const { return mResult; }

private:
    enum class Phase { WaitingForMap, Settling, Dragging, Ended };

    void startScene(Gui::MapWindow& map);
    /// map_bench's view and every product and layer group.
    void showBenchScene();
    /// The view is still map_bench's (true without a map manager, which has no view to keep).
    bool benchViewHolds() const;
    /// Drops the frames timed so far and warms up again when the map's size is no longer the one measured.
    void restartOnResize();
    static void hideAllButMap(Gui::MapWindow& map);
    /// Presses the button at the middle of the map as it is laid out now.
    void pressAtMapCentre();
    void pushButton(bool down);
    void pushMotion();
    void finish();
    /// The 90th percentile frame and the parts of the slowest tenth.
    void slowestTenth(Result& result) const;
    std::uint64_t groundShifts() const;

    IMainLoopApp& mApp;
    PanMeasureRequest mRequest;
    Hooks mHooks;
    Phase mPhase = Phase::WaitingForMap;
    std::int64_t mSettledAt = 0;
    int mPressX = 0;
    int mPressY = 0;
    int mMapWidth = 0;
    int mMapHeight = 0;
    bool mMovedOut = false;
    std::uint64_t mDragFrames = 0;
    Gui::MapWindow* mMap = nullptr;
    std::uint64_t mFirstGroundShifts = 0;
    std::int64_t mFirstProcessCpu = 0;
    std::int64_t mUpdateTime = 0;
    std::int64_t mLastDrawStart = -1;
    std::vector<std::int64_t> mFrames;
    std::vector<std::int64_t> mDraws;
    std::vector<std::int64_t> mUpdates;
    std::vector<std::int64_t> mRests;
    std::optional<Result> mResult;
};

}  // namespace kivplatform
