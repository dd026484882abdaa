/*
 * Gives an icon button an on/off state with a separate icon for each side. A click, or the
 * controller, goes through setChecked, which stores the state, refreshes the icon, optionally runs
 * the click callback and reports to the controller. The icon setters refresh at once too, so the
 * button never waits for the next toggle.
 */
#include "screens/flightlists/MultiIconButton.h"

#include <utility>

namespace Gui {

MultiIconButton::MultiIconButton(std::function<void()> onClick, const ButtonStyle& style)
    : IconButton(style, std::move(onClick)) {}

std::string MultiIconButton::className() const {
    return "MultiIconButton";
}

void MultiIconButton::onClick(PointerEvent& event) {
    static_cast<void>(event);
    setChecked(!mChecked, true);
}

void MultiIconButton::setChecked(bool checked, bool notify) {
    mChecked = checked;
    showStateIcon();
    // The state is already stored, so the callback can read the new value from isChecked.
    if (notify && mOnClick) {
        mOnClick();
    }
    notifyController();
}

void MultiIconButton::setCheckedIcon(unsigned int texture) {
    mCheckedIcon = texture;
    // A provider left in place would win over the texture just set.
    mCheckedIconProvider = nullptr;
    showStateIcon();
}

void MultiIconButton::setUncheckedIcon(unsigned int texture) {
    mUncheckedIcon = texture;
    mUncheckedIconProvider = nullptr;
    showStateIcon();
}

void MultiIconButton::setCheckedIconProvider(IconProvider provider) {
    mCheckedIconProvider = std::move(provider);
    showStateIcon();
}

void MultiIconButton::setUncheckedIconProvider(IconProvider provider) {
    mUncheckedIconProvider = std::move(provider);
    showStateIcon();
}

void MultiIconButton::showStateIcon() {
    setIcon(mChecked ? mCheckedIcon : mUncheckedIcon);
    // Passed on even when empty, so that the other state's provider does not stay in force.
    setIconProvider(mChecked ? mCheckedIconProvider : mUncheckedIconProvider);
}

}  // namespace Gui
