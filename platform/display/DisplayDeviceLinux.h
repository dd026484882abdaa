#pragma once

#include "framework/display/DisplayDevice.h"

#include <optional>
#include <string>
#include <vector>

namespace kivplatform {

/// What the display geometry is computed from, gathered once at start.
struct DisplayMeasurements {
    /// The usable area's right and bottom edges (x + w, y + h), not its size.
    int workRight = 0;
    int workBottom = 0;
    std::optional<std::string> resolutionOverride;
    std::optional<std::string> sizeOverride;
    std::vector<std::vector<unsigned char>> edids;
    /// The system's logical density; none when it could not be read.
    std::optional<double> dpiX;
    std::optional<double> dpiY;
};

/// The display geometry of the program's screen, fixed for the run.
class DisplayDeviceLinux final : public DisplayDevice {
public:
    static constexpr double FALLBACK_DPI = 96.0;

    /// Measures the first display (SDL's video subsystem must be up for the
    /// work area and density); throws std::runtime_error on a malformed override.
    DisplayDeviceLinux();
    explicit DisplayDeviceLinux(const DisplayMeasurements& measurements);

    /// The usable area and density from SDL, ZAVA_SCREEN_RES and
    /// ZAVA_SCREEN_SIZE_MM from the environment, EDID from drmFolder.
    static DisplayMeasurements measure(const std::string& drmFolder = "/sys/class/drm");
};

}  // namespace kivplatform
