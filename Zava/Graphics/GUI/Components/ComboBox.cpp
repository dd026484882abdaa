/*
 * Runs a drop-down selector on top of a button and a list. A click calls toggle(), which sends a
 * focus broadcast; focusChanged() then shows or hides the list and joins or leaves the manager's
 * click observers, so that anyClick() can close the popup again. Items and selection live in
 * mList, and changes reach the owner through mOnSelectionChanged. layout() works out the text and
 * chevron places for drawSelf(), with y falling below 0 from the top edge down. A hosted combo
 * needs attachPopup() before its list has a parent.
 */
#include "Zava/Graphics/GUI/Components/ComboBox.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>

namespace Gui {

namespace {

using zuz::modules::DRAW;

ButtonStyle makeComboStyle() {
    ButtonStyle style;
    style.size = 10.0;
    return style;
}

}  // namespace

ComboBox::Highlight::Highlight() {
    mOutline.setLineWidth(2.0);
    mOutline.setColor(GuiColors::dlsBlue);
    mOutline.setRoundedCorners(false);
    mOutline.setFilled(false);
}

std::string ComboBox::Highlight::className() const {
    return "Highlight";
}

void ComboBox::Highlight::mouseDown([[maybe_unused]] PointerEvent& event) {}
void ComboBox::Highlight::mouseUp([[maybe_unused]] PointerEvent& event) {}
void ComboBox::Highlight::mouseDrag([[maybe_unused]] PointerEvent& event) {}
void ComboBox::Highlight::mouseMove([[maybe_unused]] PointerEvent& event) {}
void ComboBox::Highlight::onClick([[maybe_unused]] PointerEvent& event) {}

void ComboBox::Highlight::drawSelf() {
    mOutline.setPosition(0, 0);
    mOutline.setSize(mWidth, mHeight);
    mOutline.draw();
}

ComboBox::ComboBox(bool hosted) : ButtonBase([this] { toggle(); }), mHosted(hosted) {
    mFrame.setRoundedCorners(false);
    mFrame.setVisibleParts(true, true);
    mList.setBorderColor(GuiColors::dlsBlue);
    mList.setOnSelectionChanged([this](int index) {
        if (mOnSelectionChanged) {
            mOnSelectionChanged(index);
        }
    });
    mList.setVisibleFlag(false);
    mHighlight.setVisibleFlag(false);
    if (!mHosted) {
        addChild(&mList);
        addChild(&mHighlight);
    }
    setHighlightFrameHidden(false);
    setRoundCorners(false);
}

std::string ComboBox::className() const {
    return "ComboBox";
}

ComboBox::~ComboBox() {
    if (WindowManager* manager = getWindowManager()) {
        manager->removeAnyClickObserver(this);
    }
}

const ButtonStyle& ComboBox::getStyle() const {
    static const ButtonStyle style = makeComboStyle();
    return style;
}

void ComboBox::setItems(const std::vector<std::string>& items) {
    // The list is given the row limit here, so call setMaxVisibleRows() before setItems().
    mList.setMaxVisibleRows(mMaxVisibleRows);
    mList.setItems(items);
    mLayoutDirty = true;
}

void ComboBox::setSelectedIndex(int index, bool notify) {
    mList.setSelectedIndex(index, false, false);
    if (notify && mOnSelectionChanged) {
        mOnSelectionChanged(mList.getSelectedIndex());
    }
}

void ComboBox::setOnSelectionChanged(std::function<void(int)> onSelectionChanged) {
    mOnSelectionChanged = std::move(onSelectionChanged);
}

WindowCollection* ComboBox::attachPopup(Window* host) {
    if (!mHosted) {
        return mList.getParent();
    }
    if (WindowCollection* parent = mList.getParent()) {
        return parent;
    }
    Window* target = host != nullptr ? host : this;
    target->addChild(&mList);
    target->addChild(&mHighlight);
    mLayoutDirty = true;
    return nullptr;
}

void ComboBox::broadcastFocus(Window* focused) {
    if (WindowManager* manager = getWindowManager()) {
        // The qualified call skips virtual dispatch, so an override in the manager itself does not
        // run.
        manager->WindowCollection::focusChanged(focused);
    } else {
        focusChanged(focused);
    }
}

void ComboBox::toggle() {
    broadcastFocus(isOpen() ? nullptr : this);
}

void ComboBox::setFocused(bool focused) {
    mFocused = focused;
    WindowManager* manager = getWindowManager();
    if (manager == nullptr) {
        focusChanged(focused ? this : nullptr);
        return;
    }
    if (focused) {
        broadcastFocus(this);
    } else {
        // Closing repeats the manager's recorded focus to the tree, so a different window on
        // record keeps its focus. If the record names this combo, nullptr is sent instead, or the
        // combo would open again.
        Window* stored = manager->getFocused();
        broadcastFocus(stored == this ? nullptr : stored);
    }
}

void ComboBox::focusChanged(Window* focused) {
    // The base goes first, because mFocused is read right after it to decide on the list and the
    // observer.
    ButtonBase::focusChanged(focused);
    mList.setVisibleFlag(mFocused);
    WindowManager* manager = getWindowManager();
    if (manager == nullptr) {
        return;
    }
    if (mFocused) {
        manager->addAnyClickObserver(this);
    } else {
        manager->removeAnyClickObserver(this);
    }
}

void ComboBox::anyClick(PointerEvent& event) {
    // Presses on the combo are left to its own toggle(); closing here as well would let the click
    // that follows open it again.
    if (!isOpen() || hitTest(event.x, event.y) || mList.hitTest(event.x, event.y)) {
        return;
    }
    broadcastFocus(nullptr);
}

bool ComboBox::mouseWheel(double steps) {
    if (!ButtonBase::mouseWheel(steps)) {
        return false;
    }
    if (isOpen()) {
        return true;
    }
    const int count = mList.getCount();
    // Positive steps move towards the first item and fractions are cut off: at index 1, 3 steps
    // give -2, clamped to 0, while 0.9 steps change nothing. With an empty list the upper bound is
    // held at 0, because std::clamp needs a range that is not reversed. The callback below runs
    // even if the index stays the same.
    const int index = std::clamp(mList.getSelectedIndex() - static_cast<int>(steps), 0, std::max(count - 1, 0));
    mList.setSelectedIndex(index, false, false);
    if (mOnSelectionChanged) {
        mOnSelectionChanged(mList.getSelectedIndex());
    }
    return true;
}

int ComboBox::layout() {
    mArrowSize = mmToPx(ARROW_MM);
    const int preferred = ButtonBase::layout();
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    // Half a margin of the text's inset goes between the text and the chevron, so a text that fits never
    // touches it.
    mTextX = mMargin + mHalfMargin;
    mTextY = -(mHeight + mTextStyle.getLineHeight()) / 2;
    // Centres the chevron in the square of side mHeight at the right end. With width 200, height
    // 40, margin 4 and arrow size 16 it starts at 164 + 8 = 172 and ends at 188, 12 from either
    // side of the square.
    mArrowX = (mWidth - mHeight + mMargin) + (mHeight - 2 * mMargin - mArrowSize) / 2;
    mArrowY = -(mHeight - mArrowSize) / 2;
    Point offset{0, 1 - mHeight};
    // The list and highlight are placed relative to their parent, so a hosted combo has to
    // subtract the host's position; when the combo itself is the parent, the offset is 0.
    if (const Window* parent = mList.getParentWindow()) {
        const Point own = absolutePosition();
        const Point host = parent->absolutePosition();
        offset = {own.x - host.x, own.y - host.y};
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "CheckBox has bad parent.");
    }
    mHighlight.setPosition(offset.x, offset.y);
    mHighlight.setSize(mWidth, mHeight);
    // The list overlaps the combo's bottom edge by one pixel, so that the two borders fall
    // together.
    mList.setPosition(offset.x, offset.y - mHeight + 1);
    mList.setSize(mWidth, mList.updateRowHeight() * mMaxVisibleRows);
    return preferred;
}

void ComboBox::pushTransform() {
    ButtonBase::pushTransform();
    if (!mEnabled) {
        const unsigned int white = getWhiteTexture();
        mBackground.setTextures(white, white);
        mBackground.draw();
    }
}

void ComboBox::drawSelf() {
    mHighlight.setVisibleFlag(isOpen() || isHighlighted());
    const Color& background = mEnabled ? GuiColors::dropDownBackground : GuiColors::dropDownBackgroundDisabled;
    const Color& border = mEnabled ? GuiColors::dropDownBorder : GuiColors::dropDownBorderDisabled;
    const Color& text = mEnabled ? GuiColors::dropDownText : GuiColors::dropDownTextDisabled;
    mFrame.setColors(background, border);
    mFrame.setTextures(0, 0);
    mFrame.draw();
    mTextStyle.setColor(text);
    mTextStyle.print(mTextStyle.elideText(getSelectedText(), getTextSpace(), "..."), mTextX, mTextY);
    RoundedRect arrow;
    arrow.setFilled(true);
    arrow.setTexture(getChevronIcon(mArrowSize));
    arrow.setColor(text);
    if (isOpen()) {
        arrow.setPosition(mArrowX, mArrowY);
        arrow.setSize(mArrowSize, mArrowSize);
    } else {
        // The closed chevron fills the same square upside down: it starts at the lower edge and
        // its negative height runs back up.
        arrow.setPosition(mArrowX, mArrowY - mArrowSize);
        arrow.setSize(mArrowSize, -mArrowSize);
    }
    arrow.draw();
}

}  // namespace Gui
