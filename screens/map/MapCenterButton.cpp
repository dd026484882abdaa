/*
 * Passes a click on the button to the application delegate as a request for the opposite of the
 * current selected state, and leaves changing that state to others. While the button is disabled,
 * mouseDown remembers a press on it and mouseUp checks the release, so that such a click still
 * leads to a callback.
 */
#include "screens/map/MapCenterButton.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

namespace Gui {

namespace {

constexpr double BUTTON_SIZE_MM = 8.18;
constexpr double ICON_SCALE = 0.7;

}  // namespace

MapCenterButton::MapCenterButton()
    : IconButton([](int pixels) { return getAircraftFrameIcon(pixels); }, makeElementIconButtonStyle(), {}) {
    setOnClick([this] {
        if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
            delegate->CheckButtonPressed(CHECK_BUTTON_MAP_CENTER, !isSelected());
        }
    });
    setIconScale(ICON_SCALE);
    setRoundCorners(false);
    setEnabled(false);
    const int edge = mmToPx(BUTTON_SIZE_MM);
    setSize(edge, edge);
}

std::string MapCenterButton::className() const {
    return "MapCenterButton";
}

void MapCenterButton::mouseDown(PointerEvent& event) {
    mPressedWhileDisabled = !isEnabled() && isVisible() && hitTest(event.x, event.y);
    IconButton::mouseDown(event);
}

void MapCenterButton::mouseUp(PointerEvent& event) {
    // The button must be disabled at both ends of the click: if it became enabled between press
    // and release, the callback stays out.
    const bool unavailable = mPressedWhileDisabled && !isEnabled() && hitTest(event.x, event.y);
    // Cleared at each release, so that one press never counts for a later release.
    mPressedWhileDisabled = false;
    IconButton::mouseUp(event);
    if (unavailable && mOnUnavailable) {
        mOnUnavailable();
    }
}

void MapCenterButton::rescale() {
    IconButton::rescale();
    const int edge = mmToPx(BUTTON_SIZE_MM);
    setSize(edge, edge);
}

}  // namespace Gui
