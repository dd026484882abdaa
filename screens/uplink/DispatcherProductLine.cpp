/*
 * Shows one product with its name, issue time and on/off switch. A user's flip goes through the
 * handler to the owner, while reloadFromController takes the state from the controller. The issue
 * time is read separately by refreshIssueTime, so a state reload does not update its text.
 */
#include "screens/uplink/DispatcherProductLine.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Zava_Main/DispatcherController.h"
#include "screens/map/WxProductTimeHelper.h"

#include <algorithm>

namespace Gui {

DispatcherProductLine::DispatcherProductLine(int productId, const std::string& name, DispatcherController* controller,
                                             const WxProductTimeHelper* timeLookup, SwitchHandler onSwitched)
    : mProductId(productId), mNameLabel(name), mIssueTimeLabel("unknown"), mController(controller),
      mTimeLookup(timeLookup) {
    mIssueTimeLabel.setAlignment(2, 1);
    mIssueTimeLabel.setColor(GuiColors::dlsText);
    mIssueTimeLabel.setVisibleFlag(false);
    if (onSwitched) {
        // The callback keeps this line's address, so the line must stay where it was built.
        mOnOff.setOnChange([this, onSwitched = std::move(onSwitched)](bool on) { onSwitched(mProductId, on); });
    }
    addChild(&mNameLabel);
    addChild(&mIssueTimeLabel);
    addChild(&mOnOff);
}

std::string DispatcherProductLine::className() const {
    return "ProductLine";
}

int DispatcherProductLine::nameWidth() const {
    return std::max(mmToPx(NAME_WIDTH_MM), mNameLabel.getTextWidth());
}

int DispatcherProductLine::getPreferredWidth() const {
    // At least the width of a four-digit time is kept, so a shorter text does not narrow the
    // column.
    const int time = std::max(mIssueTimeLabel.getTextWidth(), mIssueTimeLabel.getTextStyle().getTextWidth("0000z"));
    return nameWidth() + mMargin + time + mMargin + mIssueTimeLabel.getLineHeight();
}

int DispatcherProductLine::layout() {
    const int preferred = Window::layout();
    const int box = mHeight;
    const int name = nameWidth();
    mNameLabel.setPosition(0, 0);
    mNameLabel.setSize(name, mHeight);
    mIssueTimeLabel.setPosition(name + mMargin, 0);
    // The time gets what name and switch leave: width 200, name 80, box 20 and margin 4 give 92.
    // In a line too narrow it shrinks to zero instead of going negative.
    mIssueTimeLabel.setSize(std::max(0, mWidth - name - box - 2 * mMargin), mHeight);
    mOnOff.setPosition(mWidth - box, 0);
    mOnOff.setSize(box, box);
    return preferred;
}

void DispatcherProductLine::setChecked(bool on) {
    // False suppresses the change callback, so a reload is not reported as a user's flip.
    mOnOff.setChecked(on, false);
    mIssueTimeLabel.setVisibleFlag(on);
}

void DispatcherProductLine::reloadFromController() {
    if (mController != nullptr) {
        setChecked(mController->getWeatherProductState(mProductId));
    }
}

void DispatcherProductLine::refreshIssueTime() {
    const std::int64_t time = mTimeLookup != nullptr ? mTimeLookup->getIssueTime(mProductId) : 0;
    // Without a lookup the time is 0 and counts as outdated; the null test comes first, so the
    // lookup is not called then.
    showIssueTime(time, mTimeLookup == nullptr || mTimeLookup->isPastWarning(time, mProductId));
}

void DispatcherProductLine::showIssueTime(std::int64_t issueTime, bool outdated) {
    mOutdated = outdated;
    mIssueTimeLabel.setText(WxProductTimeHelper::formatIssueTime(issueTime));
    mIssueTimeLabel.setColor(outdated ? GuiColors::dlsAmber : GuiColors::dlsText);
}

}  // namespace Gui
