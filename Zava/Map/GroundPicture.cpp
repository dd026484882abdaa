#include "Zava/Map/GroundPicture.h"

#include <cmath>
#include <cstdlib>

namespace {

/// The nearest whole number when value is within the tolerance of it.
std::optional<int> wholePixels(double value) {
    // Far beyond any window, and never a number an int cannot hold.
    constexpr double FAR = 1e6;
    const double nearest = std::round(value);
    if (!(std::fabs(nearest) < FAR) || std::fabs(value - nearest) > GroundPicture::PIXEL_TOLERANCE) {
        return std::nullopt;
    }
    return static_cast<int>(nearest);
}

}  // namespace

std::optional<GroundPicture::Shift> GroundPicture::shiftTo(const MapPictureKey& key) const {
    const MapPictureKey* kept = mPicture.kept();
    if (kept == nullptr) {
        return std::nullopt;
    }
    MapPictureKey centred = key;
    centred.latitude = kept->latitude;
    centred.longitude = kept->longitude;
    centred.box = kept->box;
    const int width = key.viewWidth;
    const int height = key.viewHeight;
    // Pixel moves equal window moves only where the window shows the view one to one.
    if (!(centred == *kept) || width <= 0 || height <= 0 || key.window[2] != width || key.window[3] != height ||
        !(key.degreesAcross > 0.0) || key.degreesAcross > MAX_DEGREES_ACROSS) {
        return std::nullopt;
    }
    const double degreesPerPixel = key.degreesAcross / width;
    // A centre that crossed the antimeridian jumps by 360 degrees, and the layers place their copies of
    // the world by the centre's side: such a frame is drawn afresh. Else the ground moves against the
    // view: a centre further east shows it further left.
    const std::optional<int> x = wholePixels(-(key.longitude - kept->longitude) / degreesPerPixel);
    const std::optional<int> y = wholePixels(-(key.latitude - kept->latitude) / degreesPerPixel);
    if (!x || !y || (*x == 0 && *y == 0) || 2 * std::abs(*x) >= width || 2 * std::abs(*y) >= height) {
        return std::nullopt;
    }
    return Shift{*x, *y};
}
