/*
 * Lets the user switch periodic sending on or off and pick its interval. Both controls end in
 * userChanged(), which calls the owner's callback and then hands the controller the switch and the
 * minutes together. In the other direction reloadFromController() copies the controller's setting
 * into the controls.
 */
#include "screens/uplink/DispatcherTimerGroup.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ComboBoxWidth.h"
#include "Zava/Zava_Main/DispatcherController.h"

#include <algorithm>

namespace Gui {

DispatcherTimerGroup::DispatcherTimerGroup(DispatcherController* controller)
    : Group("Timer"), mLabel("Auto-Send Wx"), mInterval(true), mController(controller) {
    // The two lists pair by position, so a new entry belongs in both: "2 hrs" stands for 120
    // minutes.
    mInterval.setItems({"5 min", "15 min", "30 min", "1 hr", "2 hrs", "3 hrs"}, {5, 15, 30, 60, 120, 180});
    mOnOff.setOnChange([this](bool) { userChanged(); });
    mInterval.setOnSelectionChanged([this](int) {
        userChanged();
        mInterval.setFocused(false);
    });
    addChild(&mOnOff);
    addChild(&mLabel);
    addChild(&mInterval);
}

std::string DispatcherTimerGroup::className() const {
    return "TimerGroup";
}

int DispatcherTimerGroup::layout() {
    const int preferred = Group::layout();
    const int row = mmToPx(ROW_HEIGHT_MM);
    const int top = getContentTop();
    const int box = row - mMargin;
    int x = mMargin;
    // The box is one margin shorter than the row, so half a margin above and below centres it.
    mOnOff.setPosition(x, top - (row - box) / 2);
    mOnOff.setSize(box, box);
    x += box + mMargin;
    const int labelWidth = mLabel.getTextWidth();
    mLabel.setPosition(x, top);
    mLabel.setSize(labelWidth, row);
    x += labelWidth + mMargin;
    mInterval.setPosition(x, top);
    mInterval.setSize(std::max(0, mWidth - mMargin - x), row);
    return preferred;
}

void DispatcherTimerGroup::reloadFromController() {
    if (mController == nullptr) {
        return;
    }
    mOnOff.setChecked(mController->isPeriodicEnabled(), false);
    mInterval.nearestIndex(mController->getPeriodicMinutes());
}

void DispatcherTimerGroup::attachPopup(Window* host) {
    mInterval.attachPopup(host);
}

int DispatcherTimerGroup::getPreferredWidth() const {
    const int row = mmToPx(ROW_HEIGHT_MM);
    const int box = row - mMargin;
    // Must follow the steps of layout(): row 40, margin 4, label 100 and list 90 give 4 + 36 + 4 +
    // 100 + 4 + 90 + 4 = 242.
    return mMargin + box + mMargin + mLabel.getTextWidth() + mMargin + comboBoxWidthForItems(mInterval, row) + mMargin;
}

int DispatcherTimerGroup::getPreferredHeight() const {
    return mMargin + mmToPx(ROW_HEIGHT_MM) - getContentTop();
}

void DispatcherTimerGroup::userChanged() {
    if (mOnUserChange) {
        mOnUserChange();
    }
    if (mController != nullptr) {
        // An interval picked while the switch is off is sent too, together with false.
        mController->setPeriodicUpdate(mOnOff.isChecked(), mInterval.getSelectedMinutes());
    }
}

}  // namespace Gui
