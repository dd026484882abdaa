/*
 * Keeps a zoom range and works out the slider's pixel size, again from millimetres on a rescale.
 */
#include "screens/standins/ZoomSelector.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

#include <algorithm>

namespace Gui {

ZoomSelector::ZoomSelector(double minimum, double maximum, double step) : StandInPanel(7.0, 38.8, true) {
    mMinimum = minimum;
    mMaximum = maximum;
    mStep = step;
    mLength = getPreferredLength();
}

std::string ZoomSelector::className() const {
    return "ZoomSelector";
}

void ZoomSelector::rescale() {
    StandInPanel::rescale();
    setLength(mLength);
}

int ZoomSelector::getPreferredLength() const {
    return mmToPx(38.8);
}

void ZoomSelector::setLength(int length) {
    const int button = mmToPx(7.0);
    mCompact = length < 4 * button;
    // With a 20-pixel button and a margin of 5, a length of 79 turns compact and becomes 3 * 5 + 2
    // * 20 = 55, while 80 is kept unless the preferred length is smaller.
    mLength = mCompact ? 3 * getMargin() + 2 * button : std::min(getPreferredLength(), length);
    setSize(getThickness(), mLength);
}

int ZoomSelector::getThickness() const {
    return mmToPx(7.0) + 2 * getMargin();
}

}  // namespace Gui
