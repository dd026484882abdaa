/*
 * Shows the list's title above one of two button pages, for normal use or for editing. The buttons
 * change nothing themselves: they run the callbacks, and the list's owner answers a mode change by
 * calling setMode(), which swaps the page. Just the shown page is a child window, and mShown must
 * point to it. Presses beside the buttons are left unhandled so that the panel can be dragged by
 * its header.
 */
#include "screens/airportlist/HeaderWindow.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/Utils/SymbolManager.h"

#include <algorithm>

namespace Gui {

namespace {

unsigned int editIcon() {
    const int texture = SymbolManager::instance().getSymbol("Misc/AirportEdit.png").texture;
    return texture > 0 ? static_cast<unsigned int>(texture) : 0U;
}

/// A press that no button took goes on to the sliding panel.
void leaveUnlessButton(Window& window, PointerEvent& event) {
    // A press that was already handled on arrival keeps that state.
    const bool before = event.handled;
    // The qualified name avoids the virtual call, which would come back to this function without
    // end.
    window.Window::mouseDown(event);
    if (!before && event.handled) {
        event.handled = std::any_of(window.children().begin(), window.children().end(),
                                    [](const Window* child) { return child->isVisible() && child->isPressedInside(); });
    }
}

}  // namespace

HeaderWindow::NormalModeWindow::NormalModeWindow(AirportListCallbacks callbacks)
    : mUplink("Uplink APTs Wx", makeMainButtonStyle(),
              [this] {
                  // Calling an empty std::function throws, so each callback is tested first.
                  if (mCallbacks.uplinkFavorites) {
                      mCallbacks.uplinkFavorites();
                  }
              }),
      mEdit("Edit List", makeFlatIconTextButtonStyle(), editIcon(),
            [this] {
                if (mCallbacks.setMode) {
                    mCallbacks.setMode(AirportListMode::EDIT);
                }
            }),
      mCallbacks(std::move(callbacks)) {
    addChild(&mUplink);
    addChild(&mEdit);
}

std::string HeaderWindow::NormalModeWindow::className() const {
    return "NormalModeWindow";
}

int HeaderWindow::NormalModeWindow::layout() {
    const int preferred = Window::layout();
    const int height = mmToPx(BUTTON_MM);
    const int top = -mmToPx(BUTTON_SPACE_MM);
    const int rowWidth = mWidth - 2 * mMargin;
    mUplink.setSize(mUplink.getPreferredWidth(), height);
    mUplink.setPosition(mMargin, top);
    const int editX = mMargin + mUplink.width() + mMargin;
    // The edit button takes what the uplink button leaves. At width 300, margin 5 and an uplink
    // button of 150, it starts at 160 and is 135 wide, ending at 295.
    mEdit.setSize(std::max(0, mMargin + rowWidth - editX), height);
    mEdit.setPosition(editX, top);
    return preferred;
}

void HeaderWindow::NormalModeWindow::mouseDown(PointerEvent& event) {
    leaveUnlessButton(*this, event);
}

HeaderWindow::EditModeWindow::EditModeWindow(AirportListCallbacks callbacks)
    : mBack("Back", makeFlatIconTextButtonStyle(), &getBackChevronIcon,
            [this] {
                if (mCallbacks.setMode) {
                    mCallbacks.setMode(AirportListMode::NORMAL);
                }
            }),
      mSearch(false, true, false),
      mAdd("Add", makeMainButtonStyle(), [this] { addTyped(); }),
      mCallbacks(std::move(callbacks)) {
    mSearch.setSuggestion("Add Airport to list...");
    mSearch.setSuggestionSource(mCallbacks.search);
    // "Add" can be pressed while the field has text; it starts disabled because the field starts
    // empty.
    mSearch.setOnTextChanged([this](const std::string& text) { mAdd.setEnabled(!text.empty()); });
    // Picking a suggestion adds the airport at once, without a press on "Add".
    mSearch.setChoiceCallback(
        [this](const std::string& code, ApplicationDelegate::NavPointType, const LatLon&) { add(code); });
    mAdd.setEnabled(false);
    addChild(&mBack);
    addChild(&mSearch);
    addChild(&mAdd);
}

std::string HeaderWindow::EditModeWindow::className() const {
    return "EditModeWindow";
}

void HeaderWindow::EditModeWindow::addTyped() {
    add(mSearch.getText());
}

// The code is taken by value because the field is cleared before the code is used.
void HeaderWindow::EditModeWindow::add(std::string code) {
    mSearch.focusChanged(nullptr);
    mSearch.setText("", true);
    if (mCallbacks.addFavorite) {
        mCallbacks.addFavorite(code);
    }
}

int HeaderWindow::EditModeWindow::layout() {
    const int preferred = Window::layout();
    const int height = mmToPx(BUTTON_MM);
    const int rowWidth = mWidth - 2 * mMargin;
    const int top = -mmToPx(BUTTON_SPACE_MM);
    const int backWidth = mmToPx(BACK_WIDTH_MM);
    mBack.setSize(backWidth, height);
    mBack.setPosition(mMargin + rowWidth - backWidth, top);
    // "Back" has the first row to itself, at the right; the field and "Add" share the second. At
    // width 300, margin 5 and an "Add" of 50, the field runs from 5 to 240 and "Add" from 245 to
    // 295.
    const int secondRow = top - height - mMargin;
    const int addWidth = mmToPx(ADD_WIDTH_MM);
    mSearch.setSize(std::max(0, rowWidth - addWidth - mMargin), height);
    mSearch.setPosition(mMargin, secondRow);
    mAdd.setSize(addWidth, height);
    mAdd.setPosition(mMargin + rowWidth - addWidth, secondRow);
    return preferred;
}

void HeaderWindow::EditModeWindow::mouseDown(PointerEvent& event) {
    leaveUnlessButton(*this, event);
}

// Both pages are built now with their own copies of the callbacks, so the edit page can be set up
// before it is first shown.
HeaderWindow::HeaderWindow(const AirportListCallbacks& callbacks)
    : mTitle("Related Airport Wx"), mNormal(callbacks), mEdit(callbacks) {
    mTitle.setAlignment(1, 1);
    addChild(&mTitle);
    addChild(&mNormal);
    mShown = &mNormal;
}

std::string HeaderWindow::className() const {
    return "HeaderWindow";
}

void HeaderWindow::setMode(AirportListMode mode) {
    Window* wanted = mode == AirportListMode::EDIT ? static_cast<Window*>(&mEdit) : &mNormal;
    if (wanted != mShown) {
        removeChild(mShown);
        addChild(wanted);
        mShown = wanted;
    }
    wanted->markLayoutDirty();
    // Set before the parent is told, because preferredHeight() depends on it and the parent may
    // ask for the new height.
    mMode = mode;
    mLayoutDirty = true;
    if (WindowCollection* parent = getParent()) {
        parent->childChangedSize(this);
    }
}

int HeaderWindow::titleHeight() const {
    return mTitle.getLineHeight() + 2 * mMargin;
}

int HeaderWindow::preferredHeight() {
    if (mMode == AirportListMode::EDIT) {
        // Mirrors the edit page's two rows: space, button, margin, button, space. With a title of
        // 30, margin 5, buttons of 40 and spaces of 6 this gives 30 + 5 + 2 * 46 = 127.
        return titleHeight() + mEdit.getMargin() + 2 * (mmToPx(BUTTON_MM) + mmToPx(BUTTON_SPACE_MM));
    }
    return titleHeight() + mNormal.getUplinkButton().getPreferredHeight() + 2 * mmToPx(BUTTON_SPACE_MM);
}

int HeaderWindow::layout() {
    const int preferred = Window::layout();
    mTitle.setPosition(0, 0);
    mTitle.setSize(mWidth, titleHeight());
    mShown->setPosition(0, -titleHeight());
    // The page gets the height left below the title, or zero when the header is lower than its
    // title.
    mShown->setSize(mWidth, std::max(0, mHeight - titleHeight()));
    return preferred;
}

void HeaderWindow::mouseDown(PointerEvent& event) {
    leaveUnlessButton(*this, event);
}

}  // namespace Gui
