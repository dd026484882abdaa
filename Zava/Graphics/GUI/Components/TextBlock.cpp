/*
 * Tests a point against the box with strict comparisons, so a box without width or height contains
 * nothing.
 */
#include "Zava/Graphics/GUI/Components/TextBlock.h"

namespace Gui {

bool TextBlock::contains(double x, double y) const {
    return mBox.left < x && x < mBox.right && mBox.bottom < y && y < mBox.top;
}

}  // namespace Gui
