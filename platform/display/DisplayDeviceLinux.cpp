/*
 * Works out the screen's size in pixels and millimetres and its density in two steps. measure()
 * gathers raw values from SDL, the environment and the EDID files; the constructor then only
 * computes, so it also works on measurements made by hand. Overrides win; without one, millimetres
 * come from the EDID and, failing that, from the logical density.
 */
#include "platform/display/DisplayDeviceLinux.h"

#include "platform/display/EdidSize.h"
#include "platform/display/ScreenSizeOverride.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace kivplatform {

namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// A missing, zero or negative density is replaced, so the divisions by it stay valid.
double usableDpi(const std::optional<double>& dpi) {
    return dpi && *dpi > 0.0 ? *dpi : DisplayDeviceLinux::FALLBACK_DPI;
}

}  // namespace

DisplayDeviceLinux::DisplayDeviceLinux() : DisplayDeviceLinux(measure()) {}

DisplayDeviceLinux::DisplayDeviceLinux(const DisplayMeasurements& m) {
    mWidthPx = m.workRight;
    mHeightPx = m.workBottom;
    if (m.resolutionOverride) {
        std::tie(mWidthPx, mHeightPx) = parseScreenSizeOverride("ZAVA_SCREEN_RES", *m.resolutionOverride);
    }
    if (m.sizeOverride) {
        std::tie(mWidthMm, mHeightMm) = parseScreenSizeOverride("ZAVA_SCREEN_SIZE_MM", *m.sizeOverride);
    } else {
        const SizeMm edid = largestEdidSize(m.edids);
        mWidthMm = edid.width;
        mHeightMm = edid.height;
        if (mWidthMm == 0 || mHeightMm == 0) {
            // Both sides are replaced even if only one was 0, so they share a source. 1280 pixels
            // at 96 dpi give 338.67, cut to 338 mm.
            mWidthMm = static_cast<int>(mWidthPx / usableDpi(m.dpiX) * 25.4);
            mHeightMm = static_cast<int>(mHeightPx / usableDpi(m.dpiY) * 25.4);
        }
    }
    // A screen too small to measure would give no or an infinite density; the
    // nominal one keeps every millimetre-to-pixel conversion usable.
    mPixelsPerInch = mWidthMm > 0 ? std::max(mWidthPx, mHeightPx) / (mWidthMm / 25.4) : FALLBACK_DPI;
    // Reached, for example, when SDL gave no area but the width in millimetres is known.
    if (mPixelsPerInch <= 0.0) {
        mPixelsPerInch = FALLBACK_DPI;
    }
}

DisplayMeasurements DisplayDeviceLinux::measure(const std::string& drmFolder) {
    DisplayMeasurements m;
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) == 0) {
        m.workRight = area.x + area.w;
        m.workBottom = area.y + area.h;
    }
    m.resolutionOverride = environment("ZAVA_SCREEN_RES");
    m.sizeOverride = environment("ZAVA_SCREEN_SIZE_MM");
    // The constructor ignores EDIDs when a size override is set, so they are not read.
    if (!m.sizeOverride) {
        m.edids = readConnectedEdids(drmFolder);
    }
    float diagonal = 0.0F;
    float horizontal = 0.0F;
    float vertical = 0.0F;
    if (SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) == 0) {
        m.dpiX = horizontal;
        m.dpiY = vertical;
    }
    return m;
}

}  // namespace kivplatform
