/*
 * Turns a requested height into a whole-number key and looks it up in one static map, creating the
 * font on a miss. The map owns the fonts; callers get plain pointers, which stay valid as the map
 * grows.
 */
#include "Zava/Graphics/Drawer/FontCache.h"

#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "framework/display/DisplayScale.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>

namespace {

std::map<std::int32_t, std::unique_ptr<BitmapFont>>& fonts() {
    static std::map<std::int32_t, std::unique_ptr<BitmapFont>> cache;
    return cache;
}

// Rounds halves up for the positive heights in use; a height outside the int32
// range (or not a number) would make the conversion undefined, so it is clamped.
std::int32_t cacheKey(double pixels) {
    // 12.4 becomes 12.9 and is cut to 12, while 12.5 becomes 13.0 and gives 13.
    const double rounded = pixels + 0.5;
    // NaN fails both range comparisons below and would reach the cast, so it is caught first.
    if (std::isnan(rounded)) {
        return 0;
    }
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

BitmapFont* getFontByPixels(double pixels) {
    const std::int32_t key = cacheKey(pixels);
    auto& cache = fonts();
    const auto found = cache.find(key);
    if (found != cache.end()) {
        return found->second.get();
    }
    auto font = std::make_unique<BitmapFont>();
    font->selectSize(key);
    BitmapFont* result = font.get();
    cache.emplace(key, std::move(font));
    return result;
}

BitmapFont* getFontByMillimetres(double millimetres) {
    return getFontByPixels(static_cast<double>(DisplayScale::getInstance().mmToPixels(millimetres)));
}

// Pointers handed out earlier dangle after this and must be requested again.
void releaseFonts() {
    fonts().clear();
}
