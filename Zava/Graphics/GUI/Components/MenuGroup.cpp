/*
 * Draws a menu header and opens, places and closes its list of items. A click sets the open flag
 * and then moves the manager's focus; focusChanged combines the two and shows or hides the items.
 * layout places the items relative to the header, so changes to direction, item height or
 * placement mark it dirty. Highlights are drawn in a separate pass that sets up its own
 * transforms.
 */
#include "Zava/Graphics/GUI/Components/MenuGroup.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/MenuItem.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"

#include <algorithm>

namespace Gui {

namespace {

/// An icon texture over a box whose top edge is y; mirrored top to bottom when asked.
void drawIcon(unsigned int texture, int x, int y, int width, int height, const Color& colour, bool mirrored) {
    if (mirrored) {
        // Starting at the bottom edge with a negative height covers the same box but flips the
        // picture.
        drawFilledRect(texture, x, y - height, width, -height, colour);
    } else {
        drawFilledRect(texture, x, y, width, height, colour);
    }
}

}  // namespace

Menu::Group::Group(const std::string& title) : BaseElement(title), mItemHeight(mmToPx(ITEM_HEIGHT_MM)) {
    mHighlightOutline.setLineWidth(highlightBorderWidth());
}

std::string Menu::Group::className() const {
    return "Group";
}

void Menu::Group::removeAllChildren() {
    BaseElement::removeAllChildren();
    // Layout, measuring and highlights walk this list, so it has to be emptied together with the
    // children.
    mItems.clear();
}

void Menu::Group::addItem(Item* item) {
    mItems.push_back(item);
    addChild(item);
    mLayoutDirty = true;
}

void Menu::Group::setOpensDownward(bool downward) {
    mOpensDownward = downward;
    mLayoutDirty = true;
}

void Menu::Group::setItemHeight(int pixels) {
    mItemHeight = pixels;
    mLayoutDirty = true;
}

void Menu::Group::setListPlacement(int placement) {
    mListPlacement = placement;
    mLayoutDirty = true;
}

void Menu::Group::setIconColumn(bool iconColumn) {
    for (Item* item : mItems) {
        item->setIconColumn(iconColumn);
    }
}

void Menu::Group::addLinkedGroup(Window* window) {
    mLinkedGroups.push_back(window);
}

void Menu::Group::clearLinkedGroups() {
    mLinkedGroups.clear();
}

void Menu::Group::setOnToggle(std::function<void()> onToggle) {
    mOnToggle = std::move(onToggle);
}

// Each item needs its text, an inset on both sides and one column each for an icon and a check
// mark. With a text of 60, insets of 8 in total and a column of 14, an item with both needs 96. No
// items give 0.
int Menu::Group::measureItems() const {
    const int textInset = 2 * mmToPx(Item::TEXT_INSET_MM);
    const int column = mmToPx(Item::CHECK_SIZE_MM) + mMargin;
    int widest = 0;
    for (const Item* item : mItems) {
        int width = item->getTextStyle().getTextWidth(item->getText()) + textInset;
        if (item->hasIconColumn()) {
            width += column;
        }
        if (item->isCheckable()) {
            width += column;
        }
        widest = std::max(widest, width);
    }
    return widest;
}

int Menu::Group::layout() {
    const int preferred = BaseElement::layout();
    // The list is never narrower than its header.
    const int itemWidth = std::max(mWidth, measureItems());
    const int gap = mmToPx(GAP_MM);
    const int count = static_cast<int>(mItems.size());
    // Neighbouring items overlap by one pixel so that they share their border line.
    const int firstTop = mOpensDownward ? -(mHeight + gap) : gap + count * (mItemHeight - 1) + 1;
    int x = 0;
    if (mListPlacement == 1) {
        x = mWidth / 2;
    } else if (mListPlacement == 2) {
        // A list wider than the header gets a negative x and sticks out to the left: 80 - 120 =
        // -40.
        x = mWidth - itemWidth;
    }
    for (int i = 0; i < count; ++i) {
        mItems[static_cast<std::size_t>(i)]->setPosition(x, firstTop - i * (mItemHeight - 1));
        mItems[static_cast<std::size_t>(i)]->setSize(itemWidth, mItemHeight);
    }
    return preferred;
}

void Menu::Group::drawSelf() {
    mBackground.setColors(mEnabled ? GuiColors::mainMenuGroupBackground : GuiColors::mainMenuGroupBackgroundDisabled,
                          GuiColors::dlsPanelBorder);
    mBackground.draw();
    const Color& textColour = mEnabled ? GuiColors::mainMenuGroupText : GuiColors::mainMenuGroupTextDisabled;
    mTextStyle.setColor(textColour);
    const int lineHeight = mTextStyle.getLineHeight();
    const int lineCount = static_cast<int>(mLines.size());
    for (int i = 0; i < lineCount; ++i) {
        const std::string& line = mLines[static_cast<std::size_t>(i)];
        int x = mMargin;
        if (mTextAlignment == 1) {
            x = (mWidth - mTextStyle.getTextWidth(line)) / 2;
        } else if (mTextAlignment == 2) {
            x = mWidth - mMargin - mTextStyle.getTextWidth(line);
        }
        // Centres the block of lines in the header: two lines of 12 in a height of 40 are printed
        // at -20 and -32, leaving 8 above and below.
        mTextStyle.print(line, x, (lineCount * lineHeight - mHeight) / 2 - lineHeight * (i + 1));
    }
    drawChevron(textColour);
    if (mOpen) {
        drawPointer();
    }
}

void Menu::Group::drawChevron(const Color& colour) const {
    const int edge = mmToPx(CHEVRON_MM);
    // The chevron flips whenever the list opens or closes, and a group opening upwards shows it
    // the opposite way round.
    const bool upright = mOpensDownward == mOpen;
    drawIcon(getChevronIcon(edge), mWidth - mMargin - edge, -(mHeight - edge) / 2, edge, edge, colour, !upright);
}

void Menu::Group::drawPointer() const {
    // As high as the gap, so the pointer fills the space between the header and the list on
    // whichever side that opens.
    const int height = mmToPx(GAP_MM);
    const int width = static_cast<int>(1.3 * height + 0.5);
    const int x = mWidth - mMargin - width;
    if (mOpensDownward) {
        drawIcon(getWideChevronIcon(height), x, -mHeight, width, height, GuiColors::mainMenuItemBorder, false);
    } else {
        drawIcon(getWideChevronIcon(height), x, height, width, height, GuiColors::mainMenuItemBorder, true);
    }
}

void Menu::Group::drawHighlights() {
    if (!isVisible() || !mEnabled) {
        return;
    }
    // The menu calls this after the normal drawing, so the header's transform has to be set up
    // again, with each item's nested inside it. A hidden or disabled group has returned already
    // and draws no item outlines either.
    Window::pushTransform();
    if (isHighlighted() || mOpen) {
        drawHighlightOutline();
    }
    for (Item* item : mItems) {
        if (item->isVisible() && item->isEnabled() && (item->isHighlighted() || item->isFocused())) {
            item->Window::pushTransform();
            item->drawHighlightOutline();
            item->popTransform();
        }
    }
    popTransform();
}

bool Menu::Group::anyLinkedGroupOpen() const {
    return std::any_of(mLinkedGroups.begin(), mLinkedGroups.end(), [](Window* window) {
        // Linked windows may be of another kind; those keep the group open through focus but do
        // not count as open groups.
        const auto* group = dynamic_cast<const Group*>(window);
        return group != nullptr && group->isOpen();
    });
}

void Menu::Group::onClick([[maybe_unused]] PointerEvent& event) {
    mTouchHighlightSeconds = TOUCH_HIGHLIGHT_SECONDS;
    WindowManager* manager = getWindowManager();
    if (mFocused && mOpen) {
        // The flag has to change before the focus does, because focusChanged reads it to decide
        // whether the items show.
        mOpen = false;
        if (manager != nullptr) {
            // While a linked group is open the focus stays here instead of being dropped, since
            // losing it would close that group if it is linked back to this one.
            manager->setFocus(anyLinkedGroupOpen() ? this : nullptr);
        }
    } else {
        mOpen = true;
        if (manager != nullptr) {
            manager->setFocus(this);
        }
    }
    if (manager != nullptr) {
        manager->stopObservationsAnimation();
    }
    // Runs last, so the callback sees the new open state and focus.
    if (mOnToggle) {
        mOnToggle();
    }
}

void Menu::Group::focusChanged(Window* focused) {
    BaseElement::focusChanged(focused);
    // A null focus matches neither this group nor, normally, a linked window, so it closes the
    // list.
    mFocused = focused == this ||
               std::find(mLinkedGroups.begin(), mLinkedGroups.end(), focused) != mLinkedGroups.end();
    if (mFocused && mOpen) {
        for (Item* item : mItems) {
            item->show();
        }
        return;
    }
    mOpen = false;
    mPressedInside = false;
    for (Item* item : mItems) {
        // Not hide(): that would move the focus again in the middle of this broadcast.
        item->setVisibleFlag(false);
        // Setting the flag alone bypasses hide(), so the item is told of the change here.
        item->visibilityChanged(false);
    }
    // Worked out afresh from the last pointer position, so the header is hovered only if the
    // pointer is over it now.
    mHovered = hitTest(mLastX, mLastY) && isVisible(true);
}

}  // namespace Gui
