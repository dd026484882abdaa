/*
 * Draws one menu row and answers a click by switching its check state or by running an action. The
 * icon setters mark the layout dirty; layout then turns the millimetre sizes into pixels and
 * places icon and check box, and drawSelf uses the results. Local y is 0 at the row's top edge and
 * grows upwards, so positions inside the row are negative.
 */
#include "Zava/Graphics/GUI/Components/MenuItem.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"

namespace Gui {

Menu::Item::Item(const std::string& text)
    : BaseElement(text), mCheckSize(mmToPx(CHECK_SIZE_MM)), mIconSize(mmToPx(ICON_SIZE_MM)) {
    mCheckBox.setRoundedCorners(false);
    mCheckBox.setLineWidth(1.0);
    mHighlightOutline.setLineWidth(1.0);
    mVisible = false;
}

std::string Menu::Item::className() const {
    return "Item";
}

Menu::Item::~Item() = default;

void Menu::Item::setChecked(bool checked, bool notify) {
    mChecked = checked;
    if (notify && mOnCheck) {
        mOnCheck(checked);
    }
}

void Menu::Item::setIconColumn(bool iconColumn) {
    mIconColumn = iconColumn;
    mLayoutDirty = true;
}

void Menu::Item::setIcon(const std::string& imageKey) {
    if (mIcon) {
        // The child list is given a bare pointer while mIcon owns the object, so the icon is
        // detached before it is destroyed; the other order would leave a dangling child.
        removeChild(mIcon.get());
        mIcon.reset();
    }
    if (!imageKey.empty()) {
        mIcon = std::make_unique<Icon>(imageKey);
        addChild(mIcon.get());
    }
    mLayoutDirty = true;
}

int Menu::Item::layout() {
    const int preferred = BaseElement::layout();
    mCheckSize = mmToPx(CHECK_SIZE_MM);
    mIconSize = mmToPx(ICON_SIZE_MM);
    if (mIcon) {
        mIcon->setSize(mIconSize, mIconSize);
        // Centres the icon vertically: in a row of 40 px an icon of 20 px gets y = -10, which
        // leaves 10 px above and below.
        mIcon->setPosition(mMargin, (mIconSize - mHeight) / 2);
    }
    mCheckBox.setSize(mCheckSize, mCheckSize);
    mCheckBox.setPosition(mWidth - mMargin - mCheckSize, mCheckSize / 2 - mHeight / 2);
    mCheckTexture = getCheckMarkIcon(mCheckSize);
    return preferred;
}

void Menu::Item::drawSelf() {
    mBackground.setColors(mEnabled ? GuiColors::mainMenuItemBackground : GuiColors::mainMenuItemBackgroundDisabled,
                          GuiColors::mainMenuItemBorder);
    mBackground.draw();
    if (mCheckable) {
        if (mChecked) {
            // The fill is drawn first and the outline over it with the same object, so fill,
            // texture and colour are set anew before each draw.
            mCheckBox.setFilled(true);
            mCheckBox.setTexture(mCheckTexture);
            mCheckBox.setColor(mEnabled ? GuiColors::dlsBlue : GuiColors::mainMenuItemTextDisabled);
            mCheckBox.draw();
        }
        mCheckBox.setFilled(false);
        mCheckBox.setTexture(0);
        mCheckBox.setColor(mEnabled ? GuiColors::checkBoxBorder : GuiColors::checkBoxBorderDisabled);
        mCheckBox.draw();
    }
    mTextStyle.setColor(mEnabled ? GuiColors::mainMenuItemText : GuiColors::mainMenuItemTextDisabled);
    const int inset = mmToPx(TEXT_INSET_MM);
    const int x = mIconColumn ? inset + mIconSize + mMargin : inset;
    const int lineHeight = mTextStyle.getLineHeight();
    mTextStyle.print(mText, x, -(lineHeight / 2) - (mHeight / 2));
}

void Menu::Item::onClick(PointerEvent& event) {
    // Flipped before the callbacks, so that mOnCheck receives the new state.
    mChecked = !mChecked;
    mTouchHighlightSeconds = TOUCH_HIGHLIGHT_SECONDS;
    if (mCheckable) {
        if (mOnCheck) {
            mOnCheck(mChecked);
        }
    } else if (mOnSelect) {
        // Closing the menu first lets the action open a window of its own.
        if (WindowManager* manager = getWindowManager()) {
            manager->setFocus(nullptr);
        }
        mOnSelect();
        if (mUsageEvent != NO_USAGE_EVENT) {
            UsageEventTracker::getInstance().trackEvent(mUsageEvent);
        }
    }
    // Tested after the callbacks, since they may have hidden the item or its menu; the flash
    // started above is then cancelled.
    mHovered = hitTest(event.x, event.y) && isVisible(true);
    if (!mHovered) {
        mTouchHighlightSeconds = 0.0;
    }
}

}  // namespace Gui
