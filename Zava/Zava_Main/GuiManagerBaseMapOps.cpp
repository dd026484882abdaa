#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Map/AnimationMapMove.h"
#include "Zava/Map/AnimationMapZoom.h"
#include "Zava/Map/Base/AnimationComposite.h"
#include "Zava/Map/Base/AnimationQueue.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "flightplan/geodesy/Geodesy.h"
#include "screens/map/MapCenterButton.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/standins/ZoomSelector.h"

#include <algorithm>
#include <memory>

// Map, time and position operations. Operations that call notBuiltYet are not carried out by this build yet.

namespace {

constexpr unsigned kRefreshLayers = 9;
constexpr unsigned kHideOwnShip = 13;

void demandRedraw() {
    RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
}

double maxZoom() {
    return MapManager::getZoomLevelCount() - 1.0;
}

}  // namespace

void GuiManagerBase::DragMapTo(int x, int y) {
    if (mVertProfileManager && mVertProfileManager->getScrollPx() != 0) {
        mVertProfileManager->scrollBack();
    }
    if (mMapManager) {
        mMapManager->dragTo(x, y);
    }
    RefreshMapLayers();
}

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

void GuiManagerBase::ZoomOutAt(double x, double y) {
    zoomAt(MapManager::getZoom() + 1.0, x, y);
}

void GuiManagerBase::SetZoom(double zoom, bool keepLayers, bool moveSlider) {
    demandRedraw();
    if (mMapManager) {
        // Zooming about the centre's own screen point keeps the centre, which is what a plain zoom does.
        mMapManager->setZoom(zoom);
    }
    if (mVertProfileManager) {
        mVertProfileManager->setZoom(zoom);
    }
    if (!keepLayers) {
        RefreshMapLayers();
    }
    if (moveSlider) {
        NotifyWindowManagerValue(static_cast<float>(std::clamp(zoom, 0.0, maxZoom()) / maxZoom()), false);
    }
}

void GuiManagerBase::ZoomChangeEnded() {
    notBuiltYet(__func__);
}

void GuiManagerBase::ZoomGestureEnded() {
    notBuiltYet(__func__);
}

double GuiManagerBase::getZoomLevel() {
    return MapManager::getZoom();
}

void GuiManagerBase::SetFlightLevel(int /*flightLevel*/, bool /*updateProfile*/, bool /*updateSelector*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::ShowPositionOnMap(const std::string& /*name*/, NavPointType /*type*/, const LatLon* /*position*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::ClearMapLayers() {
    notBuiltYet(__func__);
}

void GuiManagerBase::LoadInitialPosition() {
    notBuiltYet(__func__);
}

void GuiManagerBase::SaveInitialPosition() {
    notBuiltYet(__func__);
}

void GuiManagerBase::AnimateMapTo(const LatLon& centre, double zoom, bool clearQueue) {
    if (!animationQueue || !mMapManager) {
        return;
    }
    if (clearQueue) {
        animationQueue->clear();
    }
    const double current = MapManager::getZoom();
    // Out a little, across, and back in: the move reads better from further away.
    const double intermediate = current > 2.0 ? current - 2.0 : 0.0;
    auto zoomOut = std::make_unique<AnimationMapZoom>(current, intermediate, *this);
    zoomOut->setDuration(0.25);
    zoomOut->setEasing(AnimationDuration::EASING_OUT);
    auto zoomIn = std::make_unique<AnimationMapZoom>(intermediate, zoom, *this);
    zoomIn->setDuration(0.25);
    zoomIn->setEasing(AnimationDuration::EASING_OUT);
    auto zooms = std::make_unique<AnimationQueue>();
    zooms->add(std::move(zoomOut));
    zooms->add(std::move(zoomIn));
    auto move = std::make_unique<AnimationMapMove>(MapManager::getCenterRef(), centre, *mMapManager);
    move->setDuration(0.5);
    auto composite = std::make_unique<AnimationComposite>();
    composite->add(std::move(zooms));
    composite->add(std::move(move));
    animationQueue->add(std::move(composite));
    demandRedraw();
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
    move->setDuration(std::clamp(metres / 1000.0 * 0.3, 0.1, 0.4));
    if (whenDone) {
        move->setFinishedCallback(std::move(whenDone));
    }
    animationQueue->add(std::move(move));
    demandRedraw();
}

void GuiManagerBase::RefreshMapLayers() {
    if (animationQueue && animationQueue->isRunning()) {
        animationQueue->clear();
    }
    if (mMapManager) {
        mMapManager->setLayerState(kRefreshLayers);
        if (!getCustomizationBool("ownship_position.enabled")) {
            mMapManager->setLayerState(kHideOwnShip);
        }
    }
    if (mWindowManager) {
        mWindowManager->getMapCenterButton().setSelected(false);
    }
    followOwnPosition = false;
}

void GuiManagerBase::ApplySelectedTiles() {
    notBuiltYet(__func__);
}

void GuiManagerBase::SetSelectedProducts(const std::vector<WxProductChoice>& /*products*/, const std::vector<bool>& /*tiles*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::SetObservationTime(std::int64_t /*time*/, bool /*duringAnimation*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::SetForecastTime(std::int64_t /*time*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::UpdateProductTimes(std::int64_t /*time*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::NotifyWindowManagerValue(float value, bool notify) {
    if (mWindowManager) {
        Gui::ZoomSelector& slider = mWindowManager->getZoomSelector();
        const double fraction = std::clamp(static_cast<double>(value), 0.0, 1.0);
        slider.setValueFromRange(slider.getMinimum() + fraction * (slider.getMaximum() - slider.getMinimum()), notify);
    }
}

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
