/*
 * Measures how fast the map pans by standing between the main loop and the application object and
 * timing the calls it passes on. Update moves through the phases: wait for a visible map, let it
 * settle, then drag it with synthetic mouse events, one motion for each due frame. Draw collects
 * the times after some warm-up frames and calls finish once enough are there, which prints the
 * result and pushes a quit. Time, events and windows come in through the hooks. The per-frame
 * lists are matched by index, so they must be filled and cleared together.
 */
#include "platform/linux/PanMeasure.h"

#include "Zava/Map/FullStack.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "platform/linux/EnvironmentNumber.h"
#include "screens/map/MapWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace kivplatform {

namespace {

using zuz::modules::CORE;
constexpr double PAN_NS_PER_MS = 1e6;
constexpr std::int64_t PAN_NS_PER_S = 1000000000;
// map_bench's view: zoom 4 over the Alps.
constexpr double BENCH_ZOOM = 4.0;
constexpr double BENCH_LATITUDE = 46.0;
constexpr double BENCH_LONGITUDE = 10.0;
// Zoom and centre are floating-point values, so the view is compared within this margin instead of
// exactly.
constexpr double BENCH_VIEW_TOLERANCE = 1e-6;

/// The whole text as a positive number.
std::optional<std::uint64_t> panPositiveNumber(const char* text) {
    const std::optional<std::uint64_t> value = environmentNumber(text);
    return value && *value > 0 ? value : std::nullopt;
}

// Takes a copy because nth_element reorders it, while slowestTenth still needs the original order.
// With an even count the upper of the two middle values is returned: for 4 values, the third
// smallest.
double panMedianMs(std::vector<std::int64_t> values) {
    if (values.empty()) {
        return 0.0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return static_cast<double>(*middle) / PAN_NS_PER_MS;
}

}  // namespace

// KIV_PAN_MEASURE switches the measurement on; without a positive number there, the result is
// empty and the other variables are not read. A settle time that is no positive number leaves the
// default in place.
std::optional<PanMeasureRequest> PanMeasureRequest::fromEnvironment(
    const std::function<const char*(const char*)>& lookup) {
    const std::optional<std::uint64_t> frames = panPositiveNumber(lookup("KIV_PAN_MEASURE"));
    if (!frames) {
        return std::nullopt;
    }
    PanMeasureRequest request;
    request.frames = *frames;
    if (const std::optional<std::uint64_t> settle = panPositiveNumber(lookup("KIV_PAN_MEASURE_SETTLE"))) {
        request.settleSeconds = *settle;
    }
    const char* scene = lookup("KIV_PAN_MEASURE_SCENE");
    // Both switches need the exact text, "bench" here and "1" below; anything else counts as off.
    request.benchScene = scene != nullptr && std::string(scene) == "bench";
    const char* mapOnly = lookup("KIV_PAN_MEASURE_MAP_ONLY");
    request.mapOnly = mapOnly != nullptr && std::string(mapOnly) == "1";
    return request;
}

std::string PanMeasure::Result::text() const {
    std::ostringstream out;
    // Fixed notation with one decimal, so 16.666 ms is printed as 16.7.
    out.setf(std::ios::fixed);
    out.precision(1);
    out << "Pan measure: " << frames << " frames, map " << mapWidth << " x " << mapHeight << ", median frame "
        << frame << " ms: draw " << draw << " ms, update " << update << " ms, swap and events " << rest
        << " ms; the ground moved in " << groundShifts << " of them; process CPU " << processCpu
        << " ms a frame; 90th percentile frame " << frameP90 << " ms, the slowest tenth: draw " << slowDraw
        << " ms, update " << slowUpdate << " ms, swap and events " << slowRest << " ms";
    return out.str();
}

PanMeasure::PanMeasure(IMainLoopApp& app, PanMeasureRequest request, Hooks hooks)
    : mApp(app), mRequest(request), mHooks(std::move(hooks)) {}

// The application's update runs first and its answer is returned unchanged, so the loop keeps the
// pace it would have without the measurement. Only the inner call is timed, not the phase work
// after it.
double PanMeasure::Update() {
    const std::int64_t start = mHooks.now();
    const double due = mApp.Update();
    mUpdateTime = mHooks.now() - start;
    switch (mPhase) {
    case Phase::WaitingForMap:
        // Asked again on each update until the map is visible and has been laid out with a width.
        if (Gui::MapWindow* map = mHooks.mapWindow(); map != nullptr && map->isVisible() && map->width() > 0) {
            startScene(*map);
        }
        break;
    case Phase::Settling:
        if (mRequest.benchScene && !benchViewHolds()) {
            // The first start moves the view to the user's saved position after the map has shown.
            showBenchScene();
            // Starting the clock again means the scene has to hold for the whole settling time
            // without a break.
            mSettledAt = mHooks.now();
            ZUZ_LOG(zuz::LOG_INFO, CORE,
                    "Pan measure: the view left map_bench's scene; it is set again and the map stands for "
                        << mRequest.settleSeconds << " s");
        } else if (mHooks.now() - mSettledAt >= static_cast<std::int64_t>(mRequest.settleSeconds) * PAN_NS_PER_S) {
            mPhase = Phase::Dragging;
            mHooks.hideDialogs();
            if (mRequest.mapOnly && mMap != nullptr) {
                hideAllButMap(*mMap);
            }
            // Comes after the hiding above, so that dialogs and other windows no longer lie over
            // the point being pressed.
            pressAtMapCentre();
        }
        break;
    case Phase::Dragging:
        // Motions are pushed only when a frame is due, so each drawn frame has one step to show
        // and waiting passes do not pile up more.
        if (due <= 0.0) {
            pushMotion();
        }
        break;
    case Phase::Ended:
        break;
    }
    return due;
}

void PanMeasure::Draw() {
    if (mPhase == Phase::Dragging) {
        // Runs before the start time is taken, so a restart clears the lists before this frame can
        // add to them.
        restartOnResize();
    }
    const std::int64_t start = mHooks.now();
    // A frame lasts from one draw's start to the next, so it can only be recorded when the
    // following draw begins. The first timed draw therefore adds no frame, and its start serves as
    // the beginning of the first interval.
    if (mPhase == Phase::Dragging && mLastDrawStart >= 0 && mDragFrames > WARM_UP_FRAMES) {
        const std::int64_t frame = start - mLastDrawStart;
        mFrames.push_back(frame);
        mUpdates.push_back(mUpdateTime);
        // mDraws.back() is still the previous draw, the one inside this interval. What remains
        // after the draw and the last update is the swap, the events and any waiting.
        mRests.push_back(frame - mDraws.back() - mUpdateTime);
    }
    mApp.Draw();
    if (mPhase != Phase::Dragging) {
        return;
    }
    ++mDragFrames;
    mLastDrawStart = start;
    if (mDragFrames > WARM_UP_FRAMES) {
        // Leaves mDraws one entry longer than the other lists at the end; entry i still belongs to
        // frame i.
        mDraws.push_back(mHooks.now() - start);
    }
    // The counters are read right after the first timed draw, so the differences taken in finish
    // span the same frames as the times.
    if (mDragFrames == WARM_UP_FRAMES + 1) {
        mFirstGroundShifts = groundShifts();
        mFirstProcessCpu = mHooks.processCpu();
    }
    if (mFrames.size() >= mRequest.frames) {
        finish();
    }
}

// Keeps a pointer to the map without owning it, so the window has to live until the measurement
// has ended.
void PanMeasure::startScene(Gui::MapWindow& map) {
    mMap = &map;
    if (mRequest.benchScene) {
        showBenchScene();
    }
    mMapWidth = map.width();
    mMapHeight = map.height();
    mSettledAt = mHooks.now();
    mPhase = Phase::Settling;
    ZUZ_LOG(zuz::LOG_INFO, CORE,
            "Pan measure: the map stands for " << mRequest.settleSeconds << " s, then " << mRequest.frames
                                               << " frames are timed");
}

void PanMeasure::showBenchScene() {
    if (MapManager* manager = mMap != nullptr ? mMap->getMapManager() : nullptr) {
        manager->setZoom(BENCH_ZOOM);
        manager->setCenter(BENCH_LATITUDE, BENCH_LONGITUDE);
        showFullStack(*manager);
    }
}

// Without a map manager there is no view to compare, so it counts as held and the settling can run
// out.
bool PanMeasure::benchViewHolds() const {
    const MapManager* manager = mMap != nullptr ? mMap->getMapManager() : nullptr;
    if (manager == nullptr) {
        return true;
    }
    // A centre set is taken over by the next update.
    const LatLon& centre = manager->hasPendingCenter() ? manager->getPendingCenter() : MapManager::getCenterRef();
    return std::abs(MapManager::getZoom() - BENCH_ZOOM) < BENCH_VIEW_TOLERANCE &&
           std::abs(centre.latitude - BENCH_LATITUDE) < BENCH_VIEW_TOLERANCE &&
           std::abs(centre.longitude - BENCH_LONGITUDE) < BENCH_VIEW_TOLERANCE;
}

// Does nothing while the map keeps the size recorded at the press. After a change it lets the
// button go, presses again at the new centre and drops all times, which also brings the warm-up
// frames back.
void PanMeasure::restartOnResize() {
    if (mMap == nullptr || (mMap->width() == mMapWidth && mMap->height() == mMapHeight)) {
        return;
    }
    // Frames of two sizes would give a median of neither under the size the result names.
    ZUZ_LOG(zuz::LOG_INFO, CORE,
            "Pan measure: the map changed size from " << mMapWidth << " x " << mMapHeight << " to " << mMap->width()
                                                      << " x " << mMap->height()
                                                      << " during the drag; the frames are timed again");
    // The press stays where it was, and a map laid out anew need not be under it any more.
    pushButton(false);
    pressAtMapCentre();
    mDragFrames = 0;
    // A negative start marks that there is no earlier draw to measure from.
    mLastDrawStart = -1;
    mFrames.clear();
    mDraws.clear();
    mUpdates.clear();
    mRests.clear();
}

void PanMeasure::pressAtMapCentre() {
    if (mMap != nullptr) {
        mMapWidth = mMap->width();
        mMapHeight = mMap->height();
        // Taken afresh: the map's edges as last drawn are those of an earlier layout until it is drawn again,
        // and the window the map showed in at first is resized at the start and by the user.
        const Gui::Point corner = mMap->absolutePosition();
        mPressX = corner.x + mMapWidth / 2;
        // Turns the upward y of the window tree into SDL's downward one. With a window height of
        // 800, a top edge at 799 and a map 600 high, the centre is at 499 and the result is 800 -
        // 1 - 499 = 300.
        mPressY = mHooks.windowHeight() - 1 - (corner.y - mMapHeight / 2);
    }
    // Reset with each press, so the first motion after it goes outward.
    mMovedOut = false;
    pushButton(true);
}

void PanMeasure::pushButton(bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = mPressX;
    event.button.y = mPressY;
    mHooks.pushEvent(event);
}

void PanMeasure::pushMotion() {
    // Out and back, so that the view stays over the same data.
    mMovedOut = !mMovedOut;
    // The relative motion has to agree with the positions: outward adds the step to the press
    // point, and the way back subtracts it and ends on the point itself.
    const int sign = mMovedOut ? 1 : -1;
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = mPressX + (mMovedOut ? PAN_STEP_X : 0);
    event.motion.y = mPressY + (mMovedOut ? PAN_STEP_Y : 0);
    event.motion.xrel = sign * PAN_STEP_X;
    event.motion.yrel = sign * PAN_STEP_Y;
    mHooks.pushEvent(event);
}

// Hides the map's own children, then climbs towards the root and hides the siblings at each level.
// The branch leading to the map stays visible, since hiding an ancestor would hide the map as
// well.
void PanMeasure::hideAllButMap(Gui::MapWindow& map) {
    for (Gui::Window* child : map.children()) {
        child->setVisible(false);
    }
    Gui::Window* kept = &map;
    for (Gui::WindowCollection* parent = map.getParent(); parent != nullptr;) {
        for (Gui::Window* child : parent->children()) {
            if (child != kept) {
                child->setVisible(false);
            }
        }
        // The climb ends at the first parent that is not itself a window, where the cast gives
        // null.
        kept = dynamic_cast<Gui::Window*>(parent);
        parent = kept != nullptr ? kept->getParent() : nullptr;
    }
}

std::uint64_t PanMeasure::groundShifts() const {
    MapManager* manager = mMap != nullptr ? mMap->getMapManager() : nullptr;
    return manager != nullptr ? manager->getMap().getGroundShiftCount() : 0;
}

// Averages the parts over the slowest frames, to show which of them makes those frames slow.
void PanMeasure::slowestTenth(Result& result) const {
    if (mFrames.empty()) {
        return;
    }
    std::vector<std::size_t> order(mFrames.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Sorts indices instead of the times, longest frame first, so that the draw, update and rest
    // of the same frame can still be found.
    std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) { return mFrames[a] > mFrames[b]; });
    // 500 frames give 50 and 7 frames give 1, as at least one is taken. The 90th percentile is
    // then the shortest frame of this group.
    const std::size_t slow = std::max<std::size_t>(1, order.size() / 10);
    result.frameP90 = static_cast<double>(mFrames[order[slow - 1]]) / PAN_NS_PER_MS;
    std::int64_t draw = 0;
    std::int64_t update = 0;
    std::int64_t rest = 0;
    for (std::size_t i = 0; i < slow; ++i) {
        draw += mDraws[order[i]];
        update += mUpdates[order[i]];
        rest += mRests[order[i]];
    }
    const double count = static_cast<double>(slow);
    result.slowDraw = static_cast<double>(draw) / PAN_NS_PER_MS / count;
    result.slowUpdate = static_cast<double>(update) / PAN_NS_PER_MS / count;
    result.slowRest = static_cast<double>(rest) / PAN_NS_PER_MS / count;
}

void PanMeasure::finish() {
    // Set first, so that later updates and draws are only passed on and nothing is recorded twice.
    mPhase = Phase::Ended;
    pushButton(false);
    Result result;
    result.frames = mFrames.size();
    result.frame = panMedianMs(mFrames);
    result.draw = panMedianMs(mDraws);
    result.update = panMedianMs(mUpdates);
    result.rest = panMedianMs(mRests);
    slowestTenth(result);
    result.mapWidth = mMapWidth;
    result.mapHeight = mMapHeight;
    result.groundShifts = groundShifts() - mFirstGroundShifts;
    // Nanoseconds to milliseconds for each frame: 1,200,000,000 ns over 300 frames is 4 ms. The
    // count is not zero because Draw comes here only once the requested number, at least 1 from
    // fromEnvironment, is reached.
    result.processCpu = static_cast<double>(mHooks.processCpu() - mFirstProcessCpu) / PAN_NS_PER_MS /
                        static_cast<double>(result.frames);
    mResult = result;
    const std::string text = result.text();
    ZUZ_LOG(zuz::LOG_INFO, CORE, text);
    // Also goes to standard output, so the result can be read without the log file.
    std::cout << text << std::endl;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Pushed after the button's release, so the drag is over before the quit ends the main loop.
    mHooks.pushEvent(quit);
}

}  // namespace kivplatform
