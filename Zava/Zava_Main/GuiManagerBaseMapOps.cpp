#include "Zava/Zava_Main/GuiManagerBase.h"

// Map, time and position operations. These operations are not carried out by this build yet.

void GuiManagerBase::DragMapTo(int /*x*/, int /*y*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::CenterMapOn(double /*latitude*/, double /*longitude*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::ZoomInAt(double /*x*/, double /*y*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::ZoomOutAt(double /*x*/, double /*y*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::SetZoom(double /*zoom*/, bool /*keepLayers*/, bool /*moveSlider*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::ZoomChangeEnded() {
    notBuiltYet(__func__);
}

void GuiManagerBase::ZoomGestureEnded() {
    notBuiltYet(__func__);
}

double GuiManagerBase::getZoomLevel() {
    notBuiltYet(__func__);
    return 0.0;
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

void GuiManagerBase::AnimateMapTo(const LatLon& /*centre*/, double /*zoom*/, bool /*clearQueue*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::AnimateMapPath(const LatLon& /*target*/, bool /*clearQueue*/, Callable /*whenDone*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::RefreshMapLayers() {
    notBuiltYet(__func__);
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

void GuiManagerBase::NotifyWindowManagerValue(float /*value*/, bool /*notify*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::zoomAt(double /*zoom*/, double /*x*/, double /*y*/) {
    notBuiltYet(__func__);
}
