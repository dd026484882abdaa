// The window manager as the map's screen: the map window's place, the floating
// windows, the time bar's sliders and the debug console.
#include "screens/map/ZavaWindowManager.h"
#include "screens/map/ZavaWindowManagerImplementation.h"

namespace Gui {

namespace {

// Maps the interface's window kind to the container's window, so that the visibility query and the
// hide call share one lookup. LEGEND leaves the switch and reaches the final return, which also
// takes a number outside the enumeration. A new enumerator without a case of its own would
// therefore act on the legend window.
Window& floatingWindowOf(FloatingWindowsContainer& container, IMapScreen::FloatingWindow window) {
    switch (window) {
        case IMapScreen::FloatingWindow::TEXT:
            return container.getTextFloatingWindow();
        case IMapScreen::FloatingWindow::METAR:
            return container.getMetarFloatingWindow();
        case IMapScreen::FloatingWindow::AIRAC:
            return container.getAiracFloatingWindow();
        case IMapScreen::FloatingWindow::LEGEND:
            break;
    }
    return container.getLegendFloatingWindow();
}

}  // namespace

int ZavaWindowManager::getMapLeft() const {
    return mImpl->mapWindow.left();
}

int ZavaWindowManager::getMapBottom() const {
    return mImpl->mapWindow.bottom();
}

int ZavaWindowManager::getMapWidth() const {
    return mImpl->mapWindow.width();
}

int ZavaWindowManager::getMapHeight() const {
    return mImpl->mapWindow.height();
}

// Nothing is checked at this level: an empty list or a null index pointer reaches the text window
// as it is.
void ZavaWindowManager::initializeTextWindow(const std::vector<TextProductInfo>& items, const LatLon& anchor, int kind,
                                             unsigned* index) {
    mImpl->floatingWindows.getTextFloatingWindow().initialize(items, anchor, kind, index);
}

void ZavaWindowManager::initializeMetarWindow(const LatLon& anchor, const AirportInfo& info) {
    mImpl->floatingWindows.getMetarFloatingWindow().initialize(anchor, info);
}

void ZavaWindowManager::initializeAiracWindow(const std::string& name, const LatLon& anchor, int pointType) {
    // The interface carries the point type as a plain int. The cast does not check it, so the
    // caller must pass the number of a NavPointType enumerator.
    mImpl->floatingWindows.getAiracFloatingWindow().initialize(name, anchor,
                                                               static_cast<ApplicationDelegate::NavPointType>(pointType));
}

void ZavaWindowManager::initializeLegendWindow(const LatLon& anchor, const LegendEnabledProducts& products) {
    mImpl->floatingWindows.getLegendFloatingWindow().initialize(anchor, makeLegendRequest(products));
}

// Can be const although the lookup needs a modifiable container, because the constness of this
// object does not extend to what mImpl points to.
bool ZavaWindowManager::isFloatingWindowVisible(FloatingWindow window) const {
    return floatingWindowOf(mImpl->floatingWindows, window).isVisible();
}

void ZavaWindowManager::hideFloatingWindow(FloatingWindow window) {
    floatingWindowOf(mImpl->floatingWindows, window).hide();
}

void ZavaWindowManager::setObservationsMode(int mode) {
    mImpl->timeBar.getObservationsSlider().setMode(mode);
}

void ZavaWindowManager::setObservationsNowcastMode(bool nowcast) {
    mImpl->timeBar.getObservationsSlider().setExtended(nowcast);
}

void ZavaWindowManager::setObservationsProductMask(unsigned mask, bool force) {
    // The slider takes a signed mask. The cast keeps the bit pattern, so a mask with its top bit
    // set arrives as a negative number and should be tested bit by bit, not by size.
    mImpl->timeBar.getObservationsSlider().updateValidity(static_cast<int>(mask), force);
}

bool ZavaWindowManager::stopObservationsPlayback(bool moveBack) {
    return mImpl->timeBar.getObservationsSlider().stopPlayback(moveBack);
}

int ZavaWindowManager::getForecastIntervalCount() const {
    return mImpl->timeBar.getForecastsSlider().intervalCount();
}

// The index goes on unchecked; getForecastIntervalCount gives the number of intervals of the same
// slider.
std::int64_t ZavaWindowManager::getForecastIntervalTime(int index) const {
    return mImpl->timeBar.getForecastsSlider().intervalTime(index);
}

void ZavaWindowManager::setForecastIntervalValid(int index, bool valid) {
    mImpl->timeBar.getForecastsSlider().setIntervalValid(index, valid);
}

void ZavaWindowManager::setForecastsMode(int mode) {
    mImpl->timeBar.getForecastsSlider().setMode(mode);
}

// The floating windows are anchored to geographic points, so their places on the screen must be
// worked out again once the map has moved under them.
void ZavaWindowManager::onMapMoved() {
    updateFloatingWindowPositions();
}

void ZavaWindowManager::addConsoleCommand(const std::string& name, ConsoleHandler handler, const std::string& help) {
    mImpl->debugWindow.addCommand(name, std::move(handler), help);
}

}  // namespace Gui
