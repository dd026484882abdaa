/*
 * Converts millimetre lengths to pixels through the shared display scale, each side of a pair
 * separately.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"

#include "framework/display/DisplayScale.h"

int mmToPx(double millimetres) {
    return DisplayScale::getInstance().mmToPixels(millimetres);
}

std::pair<int, int> mmToPxPair(double widthMm, double heightMm) {
    return {mmToPx(widthMm), mmToPx(heightMm)};
}
