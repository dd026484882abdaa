/*
 * Carries out what the user or the program does to the map: moving, zooming, animating, choosing
 * levels and times, and storing or restoring the start position. Calls change the map manager
 * first where it exists, then bring the vertical profile, the zoom slider and the layers into
 * line. RefreshMapLayers is the common end of drags and zooms; it also stops a running animation
 * and the following of the own position. The centre and zoom level are read from MapManager's
 * static state. A second group estimates download sizes from products and coverage tiles and
 * leaves the result in expectedDownloadSize.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Map/AnimationMapMove.h"
#include "Zava/Map/AnimationMapToView.h"
#include "Zava/Map/Base/AnimationQueue.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "Zava/Zava_Main/position/Position.h"
#include "flightplan/geodesy/Geodesy.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/DateTimeText.h"
#include "screens/map/FlightLevelSelector.h"
#include "screens/map/MapCenterButton.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/map/ZoomSelector.h"
#include "weather/records/WxProductCatalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

// Map, time and position operations.

namespace {

using zuz::modules::CORE;

// Commands for MapManager::setLayerState, both sent by RefreshMapLayers.
constexpr unsigned kRefreshLayers = 9;
constexpr unsigned kHideOwnShip = 13;

// Ids for queueMapEvent: one for a changed flight level, one for arrival at a shown point.
constexpr int kFlightLevelEvent = 1;
constexpr int kNavPointShownEvent = 2;

const std::string kInitialPosition = "InitialPosition";

/// The observation products whose issue times the time bar checks: radar, satellite, lightning, ConRad, nowcast.
constexpr unsigned kRadar = 0;
constexpr unsigned kSatellite = 1;
constexpr unsigned kLightning = 2;
constexpr unsigned kConRad = 3;
constexpr unsigned kNowcast = 11;

void demandRedraw() {
    RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
}

// Levels count from 0, so the last one is the count minus one; 10 levels give 9. It also divides
// the zoom for the slider, which needs more than one level.
double maxZoom() {
    return MapManager::getZoomLevelCount() - 1.0;
}

/// "HH:MM" of the time in UTC.
std::string utcHourMinute(std::int64_t time) {
    return timeOfDateTime(formatUtcDateTime(time), false);
}

/// Rounded down to a tenth of a degree, so the stored start position does not tell exactly where the map was.
double floorToTenth(double degrees) {
    // Floor goes down and not towards zero: 47.38 becomes 47.3, but -8.52 becomes -8.6.
    return std::floor(degrees * 10.0) / 10.0;
}

/// A stored number is used only when the whole text is a finite number: a damaged file counts as no
/// value rather than sending the map to 0, 0 or into NaN.
bool readNumber(const zuz::IConfigManager& config, const std::string& key, double& value) {
    std::string text;
    if (!config.getString(key, text, kInitialPosition)) {
        return false;
    }
    // Blanks are cut off by hand because from_chars does not skip leading ones, and trailing ones
    // would fail the test that the whole text was read.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return false;
    }
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    double read = 0.0;
    const char* const end = text.data() + last + 1;
    const auto [stop, error] = std::from_chars(text.data() + first, end, read);
    // "47.3abc" stops before the end and is refused. from_chars accepts "nan" and "inf" as
    // numbers, so the finite test is needed as well.
    if (error != std::errc() || stop != end || !std::isfinite(read)) {
        return false;
    }
    // Written on success only; after a failure the caller's variable still has its old value.
    value = read;
    return true;
}

/// The id of coverage tile bit n: "2", the row counted from the top, "-", the column.
std::string tileId(int bit) {
    // Bit 0 gives "27-0". The row number falls by one after each coverageColumns bits, as the bits
    // count up from the bottom row while rows are numbered from the top.
    return "2" + std::to_string(7 - bit / WxDownloadSettings::coverageColumns) + "-" +
           std::to_string(bit % WxDownloadSettings::coverageColumns);
}

}  // namespace

// Moves the map with the pointer. A scrolled vertical profile is put back first.
void GuiManagerBase::DragMapTo(int x, int y) {
    if (mVertProfileManager && mVertProfileManager->getScrollPx() != 0) {
        mVertProfileManager->scrollBack();
    }
    if (mMapManager) {
        mMapManager->dragTo(x, y);
    }
    // A drag takes over from a running animation and from following the own position; both end in
    // this call.
    RefreshMapLayers();
}

// Does not call RefreshMapLayers, so a running animation and the following of the own position go
// on.
void GuiManagerBase::CenterMapOn(double latitude, double longitude) {
    demandRedraw();
    if (mMapManager) {
        mMapManager->setCenter(latitude, longitude);
    }
}

void GuiManagerBase::ZoomInAt(double x, double y) {
    // A larger level shows a larger area, so zooming in lowers it.
    zoomAt(MapManager::getZoom() - 1.0, x, y);
}

// zoomAt limits the level, so a step beyond the last level stays on it.
void GuiManagerBase::ZoomOutAt(double x, double y) {
    zoomAt(MapManager::getZoom() + 1.0, x, y);
}

// Zooms about the map centre. The map and the profile get zoom as passed, so the caller has to
// keep it between 0 and maxZoom(). A caller that is itself part of an animation needs keepLayers,
// because RefreshMapLayers clears a running queue.
void GuiManagerBase::SetZoom(double zoom, bool keepLayers, bool moveSlider) {
    demandRedraw();
    if (mMapManager) {
        mMapManager->zoomAboutCentre(zoom);
    }
    if (mVertProfileManager) {
        mVertProfileManager->setZoom(zoom);
    }
    if (!keepLayers) {
        RefreshMapLayers();
    }
    if (moveSlider) {
        // The slider wants a fraction: with a highest level of 9, zoom 4.5 gives 0.5. Passing
        // false moves the slider without a notification.
        NotifyWindowManagerValue(static_cast<float>(std::clamp(zoom, 0.0, maxZoom()) / maxZoom()), false);
    }
}

void GuiManagerBase::ZoomChangeEnded() {
    if (mMapManager) {
        mMapManager->invalidateMap();
    }
}

// Does the same as ZoomChangeEnded and also counts the gesture as a usage event, even without a
// map.
void GuiManagerBase::ZoomGestureEnded() {
    if (mMapManager) {
        mMapManager->invalidateMap();
    }
    UsageEventTracker::getInstance().trackEvent(UsageEventTracker::ZOOM_GESTURE);
}

// The level is static in MapManager, so it can be read before a map exists.
double GuiManagerBase::getZoomLevel() {
    return MapManager::getZoom();
}

// Passes the level to the map and, as the flags ask, to the selector and the profile. A caller can
// leave out the control the change came from.
void GuiManagerBase::SetFlightLevel(int flightLevel, bool updateProfile, bool updateSelector) {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "SetFlightLevel " << flightLevel);
    if (mMapManager) {
        mMapManager->setFlightLevel(flightLevel);
    }
    // Queued even when no map took the level.
    queueMapEvent(kFlightLevelEvent);
    if (updateSelector) {
        if (mWindowManager) {
            mWindowManager->getFlightLevelSelector().selectLevel(flightLevel);
        } else {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in SetFlightLevel");
        }
    }
    // A flight level counts hundreds of feet, so 360 goes to the profile as 36. The integer
    // division drops the last digit: 365 gives 36 too.
    if (updateProfile) {
        if (mVertProfileManager) {
            // The profile counts in thousands of feet.
            mVertProfileManager->setFlightLevel(flightLevel / 10);
        } else {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "mVertProfileManager is nullptr in SetFlightLevel");
        }
    }
}

// Moves the map to a point and marks it as selected. A given position is used as it is for any
// type; a null one starts a lookup by name.
void GuiManagerBase::ShowPositionOnMap(const std::string& name, NavPointType type, const LatLon* position) {
    if (!mMapManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mMapManager is nullptr in ShowPositionOnMap");
        return;
    }
    LatLon target;
    if (position != nullptr) {
        target = *position;
    } else {
        // Only airports can be found by name; a point that is not found must not send the map to 0, 0.
        const bool found = type == NavPointType::Airport && mViewMain && mViewMain->findAirportPosition(name, target);
        if (!found) {
            ZUZ_LOG(zuz::LOG_WARN, CORE, "ShowPositionOnMap: no position for " << name);
            return;
        }
    }
    // The event is queued when the move finishes. Without an animation queue AnimateMapPath
    // returns at once and the event never comes, though the point is still selected.
    AnimateMapPath(target, true, [this] { queueMapEvent(kNavPointShownEvent); });
    // The path animation moves the map; the selected point's layer reloads once it has arrived.
    mMapManager->selectNavPoint(name, target, static_cast<int>(type), false);
}

void GuiManagerBase::ClearMapLayers() {
    if (!mMapManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mMapManager is nullptr in ClearMapLayers");
        return;
    }
    mMapManager->clearTextProductSelection();
}

// Tries three sources in turn and stops at the first that applies: the own position, the route on
// the map, the stored position. With none of them the map stays where it is.
void GuiManagerBase::LoadInitialPosition() {
    if (!mMapManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mMapManager is nullptr in LoadInitialPosition");
        return;
    }
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
    // With a known own position just the centre changes; the zoom level stays.
    if (mPosition && mPosition->read(latitude, longitude, altitude)) {
        if (mViewMain) {
            mViewMain->setOwnPosition(LatLon(latitude, longitude), altitude);
        }
        mMapManager->setCenter(latitude, longitude);
        return;
    }
    if (mMapManager->hasRoute()) {
        double zoom = 0.0;
        LatLon centre;
        // Fills in both the zoom and the centre that show the route.
        mMapManager->zoomToRoute(zoom, centre);
        mMapManager->setCenter(centre.latitude, centre.longitude);
        // The zoom slider of this build has no callback, so the zoom is applied here and the slider follows.
        SetZoom(zoom, false, true);
        return;
    }
    const zuz::IZavaConfigManager* config = getAppConfigManager();
    bool useStored = false;
    // A missing config, a missing flag and a flag set to false all count as no stored position.
    if (config == nullptr || !config->getBool("UseInitialPosition", useStored, kInitialPosition) || !useStored) {
        return;
    }
    // Latitude and longitude count as a pair: if either is unreadable, the centre stays.
    if (readNumber(*config, "Lat", latitude) && readNumber(*config, "Long", longitude)) {
        mMapManager->setCenter(latitude, longitude);
    }
    double zoom = 0.0;
    // Checked apart from the centre, so a damaged position still lets the zoom be restored. The
    // clamp is needed here because SetZoom hands its value to the map unlimited.
    if (readNumber(*config, "ZoomLevel", zoom)) {
        SetZoom(std::clamp(zoom, 0.0, maxZoom()), false, true);
    }
}

void GuiManagerBase::SaveInitialPosition() {
    // Without the map the view state holds no real position; writing it would lose the stored one.
    if (!mMapManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mMapManager is nullptr in SaveInitialPosition");
        return;
    }
    zuz::IZavaConfigManager* config = getAppConfigManager();
    if (config == nullptr) {
        return;
    }
    const LatLon& centre = MapManager::getCenterRef();
    // LoadInitialPosition ignores the stored numbers unless this flag is true.
    config->setBool("UseInitialPosition", true, kInitialPosition);
    config->setDouble("Lat", floorToTenth(centre.latitude), kInitialPosition);
    config->setDouble("Long", floorToTenth(centre.longitude), kInitialPosition);
    // The zoom is stored unrounded, unlike the centre, so a restored map has the same scale but
    // may sit up to a tenth of a degree further south and west.
    config->setDouble("ZoomLevel", MapManager::getZoom(), kInitialPosition);
}

void GuiManagerBase::AnimateMapTo(const LatLon& centre, double zoom, bool clearQueue) {
    if (!animationQueue || !mMapManager) {
        return;
    }
    // Without clearing, the new animation is added behind those already queued.
    if (clearQueue) {
        animationQueue->clear();
    }
    animationQueue->add(std::make_unique<AnimationMapToView>(centre, zoom, *mMapManager, *this));
    demandRedraw();
    // The slider goes to the final value at once instead of following the animation. No limit is
    // needed here, as NotifyWindowManagerValue clamps the fraction.
    NotifyWindowManagerValue(static_cast<float>(zoom / maxZoom()), false);
}

void GuiManagerBase::AnimateMapPath(const LatLon& target, bool clearQueue, Callable whenDone) {
    if (!animationQueue || !mMapManager) {
        return;
    }
    if (clearQueue) {
        animationQueue->clear();
    }
    const LatLon from = MapManager::getCenterRef();
    const double metres = distanceKm(from, target, false) * 1000.0;
    auto move = std::make_unique<AnimationMapMove>(from, target, *mMapManager);
    // The duration grows by 0.3 per kilometre within 0.1 to 0.4: 0.2 km would give 0.06 and is
    // raised to 0.1, 1 km gives 0.3, and from about 1.33 km on it stays at 0.4.
    move->setDuration(std::clamp(metres / 1000.0 * 0.3, 0.1, 0.4));
    if (whenDone) {
        move->setFinishedCallback(std::move(whenDone));
    }
    animationQueue->add(std::move(move));
    demandRedraw();
}

// Reloads the layers after the user has moved or zoomed the map, and ends whatever else was
// steering it.
void GuiManagerBase::RefreshMapLayers() {
    if (animationQueue && animationQueue->isRunning()) {
        animationQueue->clear();
    }
    if (mMapManager) {
        mMapManager->setLayerState(kRefreshLayers);
        // Sent after the refresh, so that hiding the own ship is the later of the two commands.
        if (!getCustomizationBool("ownship_position.enabled")) {
            mMapManager->setLayerState(kHideOwnShip);
        }
    }
    if (mWindowManager) {
        // The button and followOwnPosition are reset together, so the button does not look
        // selected while nothing is followed.
        mWindowManager->getMapCenterButton().setSelected(false);
    }
    followOwnPosition = false;
}

void GuiManagerBase::ApplySelectedTiles() {
    const WxDownloadValues& settings = wxDownloadSettings.currentSettings();
    std::vector<WxProductChoice> selected;
    // Disabled products are dropped here because SetSelectedProducts does not look at the enabled
    // flag.
    std::copy_if(settings.products.begin(), settings.products.end(), std::back_inserter(selected),
                 [](const WxProductChoice& choice) { return choice.enabled; });
    SetSelectedProducts(selected, settings.coverage);
}

// Estimates the download for the given products and tiles and keeps it in expectedDownloadSize.
void GuiManagerBase::SetSelectedProducts(const std::vector<WxProductChoice>& products, const std::vector<bool>& tiles) {
    WxSourceSpans sources;
    for (const WxProductChoice& choice : products) {
        // One product group can stand for several sources; each of them gets the group's minutes.
        for (const WPDSource::Type source : WxProductCatalogue::getGroupProducts(choice.productId)) {
            sources.emplace_back(source, choice.minutes);
        }
    }
    // Bits past the 96 tiles of the coverage grid name no tile.
    const int bits = std::min(static_cast<int>(tiles.size()), WxDownloadSettings::coverageTileCount);
    std::vector<std::string> tileIds;
    for (int bit = 0; bit < bits; ++bit) {
        if (tiles[static_cast<std::size_t>(bit)]) {
            tileIds.push_back(tileId(bit));
        }
    }
    if (!mViewMain) {
        // -1 marks that no estimate could be made, which differs from an estimate of 0 bytes.
        expectedDownloadSize = -1;
        return;
    }
    // A huge estimate must stay huge: wrapped into a negative int it would pass as a small download.
    const std::uint32_t estimate = mViewMain->estimateDownloadSize(sources, tileIds);
    // An estimate of 3000000000 becomes 2147483647, the largest int.
    expectedDownloadSize = static_cast<int>(std::min<std::uint32_t>(estimate, std::numeric_limits<int>::max()));
}

// Runs through SetSelectedProducts and so overwrites expectedDownloadSize. Call ApplySelectedTiles
// afterwards if the figure for the download settings is needed again. The result is -1 without a
// main view.
int GuiManagerBase::EstimateUplinkSize(const std::vector<std::pair<int, int>>& products,
                                       const std::vector<bool>& tiles) {
    std::vector<WxProductChoice> choices;
    choices.reserve(products.size());
    for (const auto& [productId, minutes] : products) {
        choices.push_back({productId, minutes, true});
    }
    SetSelectedProducts(choices, tiles);
    return expectedDownloadSize;
}

void GuiManagerBase::SetObservationTime(std::int64_t time, bool duringAnimation) {
    // The flag affects the log level alone; the time is passed on in the same way in both cases.
    if (duringAnimation) {
        ZUZ_LOG(zuz::LOG_VER1, CORE, "Set observation time during animation to: " << utcHourMinute(time));
    } else {
        ZUZ_LOG(zuz::LOG_INFO, CORE, "Set observation time to: " << utcHourMinute(time));
    }
    if (!mViewMain) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mViewMain is nullptr in SetObservationTime");
        return;
    }
    mViewMain->setObservationTime(time);
}

void GuiManagerBase::SetForecastTime(std::int64_t time) {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "Set forecast time to: " << utcHourMinute(time));
    if (!mViewMain) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mViewMain is nullptr in SetForecastTime");
        return;
    }
    mViewMain->setForecastTime(time);
}

// Changes nothing itself; it asks the view whether observation data exists at the time, given
// which products are switched on. The flags share one type, so swapping two of them would compile
// unnoticed.
bool GuiManagerBase::UpdateProductTimes(std::int64_t time) {
    if (!mViewMain) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mViewMain is nullptr in UpdateProductTimes");
        return false;
    }
    return mViewMain->hasObservationDataAt(time, MapManager::getProductFlag(kRadar),
                                           MapManager::getProductFlag(kSatellite),
                                           MapManager::getProductFlag(kLightning), MapManager::getProductFlag(kConRad),
                                           MapManager::getProductFlag(kNowcast));
}

// Maps a fraction onto the slider's own range: for a slider from 2 to 10, 0.25 gives 4. Values
// outside 0 to 1 end at the nearer limit.
void GuiManagerBase::NotifyWindowManagerValue(float value, bool notify) {
    if (mWindowManager) {
        Gui::ZoomSelector& slider = mWindowManager->getZoomSelector();
        const double fraction = std::clamp(static_cast<double>(value), 0.0, 1.0);
        slider.setValueFromRange(slider.getMinimum() + fraction * (slider.getMaximum() - slider.getMinimum()), notify);
    }
}

// Zooms about a given point. Unlike SetZoom it limits the level itself, so map and profile get the
// same valid value, and it does not move the slider.
void GuiManagerBase::zoomAt(double zoom, double x, double y) {
    demandRedraw();
    const double level = std::clamp(zoom, 0.0, maxZoom());
    if (mMapManager) {
        mMapManager->zoomAtPoint(level, x, y);
    }
    if (mVertProfileManager) {
        mVertProfileManager->setZoom(level);
    }
    RefreshMapLayers();
}
