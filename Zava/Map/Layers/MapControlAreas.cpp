/*
 * Holds the controls' boxes as a plain list and tests other boxes against it. covers() answers
 * whether a box is hit, and clearLeft() finds where it would have to start to be free.
 */
#include "Zava/Map/Layers/MapControlAreas.h"

namespace {

// Strict comparisons: boxes that only share an edge, such as 10-20 and 20-30, do not overlap.
bool overlap(const MapControlAreas::Area& a, const MapControlAreas::Area& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

}  // namespace

bool MapControlAreas::covers(const Area& box) const {
    for (const Area& area : mAreas) {
        if (overlap(area, box)) {
            return true;
        }
    }
    return false;
}

int MapControlAreas::clearLeft(const Area& box, int gap) const {
    Area moved = box;
    // Each pass moves past at least one control, so as many passes as controls suffice.
    for (std::size_t pass = 0; pass <= mAreas.size(); ++pass) {
        bool shifted = false;
        for (const Area& area : mAreas) {
            if (overlap(area, moved)) {
                // The width is kept: a box 40-100 over a control 0-50 with gap 5 becomes 55-115.
                // If that hits a control 100-130, it moves on to 135-195.
                const int width = moved.right - moved.left;
                moved.left = area.right + gap;
                moved.right = moved.left + width;
                shifted = true;
            }
        }
        if (!shifted) {
            break;
        }
    }
    return moved.left;
}

// Order counts: the same areas added in another order compare unequal.
bool MapControlAreas::operator==(const MapControlAreas& other) const {
    if (mAreas.size() != other.mAreas.size()) {
        return false;
    }
    for (std::size_t i = 0; i < mAreas.size(); ++i) {
        const Area& a = mAreas[i];
        const Area& b = other.mAreas[i];
        if (a.left != b.left || a.bottom != b.bottom || a.right != b.right || a.top != b.top) {
            return false;
        }
    }
    return true;
}
