/*
 * Switches between pages with a row of text buttons. Buttons and pages sit in two vectors of equal
 * length, so one index names a tab and its page, and a button's callback captures that index. A
 * click or setSelectedTab stores the index, updatePages shows that page and hides the others, and
 * only then is the observer told. Presses, drags and releases go to the tabs in order until one
 * handles them.
 */
#include "Zava/Graphics/GUI/Components/TabBar.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/LayoutRow.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"

namespace Gui {

TabBar::TabBar() = default;

TabBar::~TabBar() {
    // The tabs go before the collection so none is left pointing at them.
    WindowCollection::removeAllChildren();
}

ButtonStyle TabBar::getTabStyle() {
    // The four states get the same background, so the selected tab stands out by its text colour.
    ButtonStyle style = makeButtonStyle();
    style.normal.background = GuiColors::tabBarBackground;
    style.hover.background = GuiColors::tabBarBackground;
    style.pressed.background = GuiColors::tabBarBackground;
    style.selected.background = GuiColors::tabBarBackground;
    style.selected.text = GuiColors::dlsBlue;
    return style;
}

std::string TabBar::className() const {
    return "TabBar";
}

TextButton* TabBar::tab(int index) const {
    return inRange(index) ? mTabs[static_cast<size_t>(index)].get() : nullptr;
}

int TabBar::addTab(const std::string& title, Window* page) {
    const int index = tabCount();
    // The captured index stays right because tabs are only appended or removed all together;
    // removing a single one would shift the indexes after it.
    auto button = std::make_unique<TextButton>(title, getTabStyle(), [this, index] { tabClicked(index); });
    button->setHighlightFrameHidden(false);
    addChild(button.get());
    mTabs.push_back(std::move(button));
    mPages.push_back(page);
    mLayoutDirty = true;
    return index;
}

void TabBar::removeAllChildren() {
    // The base lets go of its child pointers while the buttons still exist; clearing mTabs then
    // deletes them. mCurrent is kept, so tabs added later find the same index selected.
    WindowCollection::removeAllChildren();
    mTabs.clear();
    mPages.clear();
}

void TabBar::tabClicked(int index) {
    if (!inRange(index)) {
        return;
    }
    mCurrent = index;
    updatePages();
    if (mOnSelect) {
        mOnSelect(index);
    }
}

void TabBar::setSelectedTab(int index, bool notify) {
    if (!inRange(index)) {
        return;
    }
    // An unchanged index is not skipped, so the page is shown again and may take the focus again.
    // Whether the tab is enabled is not looked at.
    mCurrent = index;
    updatePages();
    if (notify && mOnSelect) {
        mOnSelect(index);
    }
}

bool TabBar::isTabEnabled(int index) const {
    return inRange(index) && mTabs[static_cast<size_t>(index)]->isEnabled();
}

void TabBar::setTabEnabled(int index, bool enabled) {
    if (inRange(index)) {
        mTabs[static_cast<size_t>(index)]->setEnabled(enabled);
    }
}

void TabBar::updatePages() {
    // The new page first: hiding the page that holds the focus clears the focus, which closes a
    // window that lives while it has the focus (the airport weather window).
    if (inRange(mCurrent)) {
        if (Window* page = mPages[static_cast<size_t>(mCurrent)]) {
            page->show();
            // A bar that is not on screen (a closed window being rebuilt) must not take the focus from where
            // the user is typing.
            if (isVisible(true)) {
                page->requestFocus();
            }
        }
    }
    // This also runs when the current tab has no page, so selecting such a tab hides all the other
    // pages.
    for (int i = 0; i < tabCount(); ++i) {
        Window* page = mPages[static_cast<size_t>(i)];
        if (page != nullptr && i != mCurrent) {
            page->hide();
        }
    }
}

int TabBar::layout() {
    const int preferred = Window::layout();
    LayoutRow row(0, mHeight, -1);
    row.setWidth(mWidth);
    for (const auto& button : mTabs) {
        row.addStretchedWidth(button.get());
    }
    row.apply(0, 0);
    return preferred;
}

// The operation is a pointer to a Window method, but the call is still virtual, so a button's own
// override runs.
void TabBar::routeUntilHandled(PointerEvent& event, void (Window::*operation)(PointerEvent&)) {
    if (!mVisible) {
        return;
    }
    for (const auto& button : mTabs) {
        (button.get()->*operation)(event);
        if (event.handled) {
            return;
        }
    }
}

void TabBar::mouseDown(PointerEvent& event) {
    routeUntilHandled(event, &Window::mouseDown);
}

void TabBar::mouseUp(PointerEvent& event) {
    routeUntilHandled(event, &Window::mouseUp);
}

void TabBar::mouseDrag(PointerEvent& event) {
    routeUntilHandled(event, &Window::mouseDrag);
}

void TabBar::mouseMove(PointerEvent& event) {
    if (!mVisible) {
        return;
    }
    // Each tab gets the move, handled or not, so a tab that the pointer has just left hears of it
    // too.
    for (const auto& button : mTabs) {
        button->mouseMove(event);
    }
}

void TabBar::draw() {
    if (!mVisible) {
        return;
    }
    pushTransform();
    drawChildren();
    pushTransform();
    const int barHeight = mmToPx(1.0);
    for (int i = 0; i < tabCount(); ++i) {
        TextButton& button = *mTabs[static_cast<size_t>(i)];
        button.setSelected(i == mCurrent);
        // Drawn after the children, so the highlight frame lies over the tabs.
        button.drawHighlightFrame();
        if (i == mCurrent) {
            const Point at = button.getPosition();
            drawFilledRect(getWhiteTexture(), at.x, button.getBottom() + barHeight, button.width(), barHeight,
                           GuiColors::tabBarTextSelected);
        }
    }
    popTransform();
}

}  // namespace Gui
