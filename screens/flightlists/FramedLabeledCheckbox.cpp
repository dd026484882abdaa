/*
 * Joins the group logic of MultiCheckboxController to a visible row of box and label. A click on
 * the box enters setChecked, which lets the controller set the clients and then runs the change
 * callback. State changes coming up from clients arrive through setState instead, which changes
 * the label but leaves the callback alone.
 */
#include "screens/flightlists/FramedLabeledCheckbox.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

#include <algorithm>
#include <utility>

namespace Gui {

namespace {

// A state without an entry in the map gets an empty label.
std::string textOf(const std::map<int, std::string>& texts, int state) {
    const auto it = texts.find(state);
    return it != texts.end() ? it->second : std::string();
}

}  // namespace

// mTexts is declared before mLabel, so the label's first text is looked up in the map that has
// already been moved in.
FramedLabeledCheckbox::FramedLabeledCheckbox(std::map<int, std::string> texts, std::function<void(bool)> onChange,
                                             bool boxFirst)
    : mTexts(std::move(texts)), mLabel(textOf(mTexts, NONE)), mBoxFirst(boxFirst), mOnChange(std::move(onChange)) {
    mFrame.setColor(GuiColors::dlsElementBorder);
    mFrame.setRoundedCorners(false);
    mFrame.setFilled(false);
    mFrame.setLineWidth(1);
    mLabel.setAlignment(mBoxFirst ? 0 : 2, 1);
    addChild(&mLabel);
    addChild(&mBox);
    mBox.setOnChange([this](bool checked) { setChecked(checked); });
    mBoxSize = mmToPx(ROW_HEIGHT_MM) - 2 * mMargin;
    // No client can be attached yet, so the row starts out disabled.
    updateEnabled();
}

FramedLabeledCheckbox::~FramedLabeledCheckbox() {
    // Both children are destroyed before the Window base is, mBox with the controller base, so
    // they are taken out of the child list first.
    removeChild(&mBox);
    removeChild(&mLabel);
}

std::string FramedLabeledCheckbox::className() const {
    return "FramedLabeledCheckbox";
}

void FramedLabeledCheckbox::rescale() {
    Window::rescale();
    mBoxSize = mmToPx(ROW_HEIGHT_MM) - 2 * mMargin;
}

void FramedLabeledCheckbox::drawSelf() {
    if (mFrameVisible) {
        mFrame.draw();
    }
}

int FramedLabeledCheckbox::layout() {
    const int preferred = Window::layout();
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    mBox.setSize(mBoxSize, mBoxSize);
    // Three margins are left, and box and next to it and label share the rest: with a width of
    // 200, a margin of 4 and a box of 20 the label gets 168. Box first, it starts at 28 and ends
    // at 196, one margin from the edge.
    mLabel.setSize(mWidth - 3 * mMargin - mBoxSize, mHeight);
    if (mBoxFirst) {
        mBox.setPosition(mMargin, -mMargin);
        mLabel.setPosition(mBoxSize + 2 * mMargin, 0);
    } else {
        mBox.setPosition(mWidth - mBoxSize - mMargin, -mMargin);
        mLabel.setPosition(mMargin, 0);
    }
    return preferred;
}

void FramedLabeledCheckbox::setState(int state) {
    MultiCheckboxController::setState(state);
    // The controller keeps its old state when it refuses a value, so a mismatch here means the
    // label must stay as it is.
    if (getState() != state) {
        return;  // refused
    }
    mLabel.setText(textOf(mTexts, state));
    mLayoutDirty = true;
}

void FramedLabeledCheckbox::setChecked(bool checked) {
    MultiCheckboxController::setChecked(checked);
    // Runs last, when the listed clients already hold the new value.
    if (mOnChange) {
        mOnChange(checked);
    }
}

void FramedLabeledCheckbox::updateEnabled() {
    // The controller calls this on every client change, after refreshing what hasClients returns.
    const bool enabled = hasClients() || mEnabledWithoutClients;
    mBox.setEnabled(enabled);
    mLabel.setEnabled(enabled);
}

void FramedLabeledCheckbox::setEnabledWithoutClients(bool enabled) {
    mEnabledWithoutClients = enabled;
    updateEnabled();
}

int FramedLabeledCheckbox::getPreferredWidth() const {
    int widest = 0;
    for (const auto& entry : mTexts) {
        widest = std::max(widest, mLabel.getTextStyle().getTextWidth(entry.second));
    }
    return widest + 3 * mMargin + mBoxSize;
}

}  // namespace Gui
