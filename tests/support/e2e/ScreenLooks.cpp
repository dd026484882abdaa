/*
 * Judges single screen pixels by their colour for the end-to-end cases; a pixel that could not be
 * read counts as no match.
 */
#include "tests/support/e2e/ScreenLooks.h"

#include "tests/support/x11/XScreenPixel.h"
#include "tools/firststart/FirstStartLayout.h"

#include <cstdlib>

namespace kivtest::e2e {

bool greyAt(int x, int y, int darkest, int brightest) {
    const std::optional<kivtest::ScreenRgb> pixel = kivtest::screenPixel(x, y);
    return pixel && pixel->r == pixel->g && pixel->g == pixel->b && pixel->r >= darkest && pixel->r <= brightest;
}

// The bound is inclusive and applies to each channel alone: with a tolerance of 5, a red of 105
// matches 100 and 106 does not.
bool near(const std::optional<kivtest::ScreenRgb>& pixel, const kivtest::ScreenRgb& colour, int tolerance) {
    return pixel && std::abs(pixel->r - colour.r) <= tolerance && std::abs(pixel->g - colour.g) <= tolerance &&
           std::abs(pixel->b - colour.b) <= tolerance;
}

bool mainButtonAt(int x, int y) {
    const std::optional<kivtest::ScreenRgb> pixel = kivtest::screenPixel(x, y);
    return pixel && firststart::isMainButtonFill(pixel->r, pixel->g, pixel->b);
}

}  // namespace kivtest::e2e
