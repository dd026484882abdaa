/*
 * Turns zoom levels into map scales and combines them with the physical size of the display. The
 * display values sit in one struct shared by all instances and start at 0, so widths in miles are
 * 0 until a device has been read. The product lookup is independent of both.
 */
#include "Zava/Map/DrawManager.h"

#include "Zava/Map/ProductFlags.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/display/DisplayDevice.h"
#include "framework/display/DisplayScale.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <array>
#include <cmath>

namespace {

using zuz::modules::CORE;

// Indexed by whole zoom level. An entry left out would silently become 0, so keep the list as long
// as ZOOM_LEVEL_COUNT.
constexpr std::array<double, DrawManager::ZOOM_LEVEL_COUNT> MILES_PER_INCH = {1000, 700, 500,  300, 200,  150, 100,
                                                                              75,   50,  37.5, 25,  17.5, 10};

struct DisplayValues {
    double widthInches = 0.0;
    double heightInches = 0.0;
    double pixelsPerInch = 0.0;
};
DisplayValues gDisplay;

const DisplayDevice* currentDisplayDevice() {
    if (ApplicationDelegate* application = ApplicationDelegate::getInstance()) {
        return application->getDisplayDevice();
    }
    return DisplayScale::getInstance().getDisplayDevice();
}

// Keeps the table index in range; NaN fails both comparisons and is rejected too.
bool isValidZoom(double zoom) {
    return zoom >= 0.0 && zoom <= DrawManager::MAX_ZOOM;
}

}  // namespace

DrawManager::DrawManager() {
    refreshDisplaySize();
}

void DrawManager::refreshDisplaySize() {
    const DisplayDevice* device = currentDisplayDevice();
    if (device == nullptr) {
        return;
    }
    device->getSizeInches(gDisplay.widthInches, gDisplay.heightInches);
    gDisplay.pixelsPerInch = device->getPixelsPerInch();
}

double DrawManager::getDisplayValue() {
    return gDisplay.pixelsPerInch;
}

double DrawManager::getDisplayWidthInches() {
    return gDisplay.widthInches;
}

double DrawManager::getDisplayHeightInches() {
    return gDisplay.heightInches;
}

void DrawManager::resetDisplaySize() {
    gDisplay = DisplayValues{};
}

double DrawManager::getMilesPerInchOnEquator(double zoom) {
    if (!isValidZoom(zoom)) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "DrawManager::getMilesPerInchOnEquator imposibru.");
        return -1.0;
    }
    const double below = std::floor(zoom);
    const double above = std::ceil(zoom);
    const double lower = MILES_PER_INCH[static_cast<std::size_t>(below)];
    const double upper = MILES_PER_INCH[static_cast<std::size_t>(above)];
    // On a whole level both weights below would be 0, and so would the result.
    if (below == above) {
        return upper;
    }
    // Zoom 2.25 lies between 500 and 300: 0.25 * 300 + 0.75 * 500 = 450.
    return (zoom - below) * upper + (above - zoom) * lower;
}

double DrawManager::getMilesPerScreenWidth(double zoom) {
    // Checked before the call, as its -1 would otherwise turn into a negative width.
    if (!isValidZoom(zoom)) {
        throw LoggedException("DrawManager::getMilesPerScreenWidth: Invalid zoom parameter", CORE);
    }
    return getMilesPerInchOnEquator(zoom) * gDisplay.widthInches;
}

bool DrawManager::getProductFlag(unsigned id) {
    switch (id) {
        case PRODUCT_RADAR:
        case PRODUCT_SATELLITE:
        case PRODUCT_LIGHTNING:
        case PRODUCT_CONRAD:
        case PRODUCT_WINDS:
        case PRODUCT_CB_TOPS:
        case PRODUCT_TURBULENCE:
        case PRODUCT_ICING:
        case PRODUCT_NOWCAST:
            return ProductFlags::get(id);
        // Other ids never reach ProductFlags.
        default:
            return false;
    }
}
