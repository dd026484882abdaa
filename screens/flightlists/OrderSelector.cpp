/*
 * Offers sort orders as texts in a drop-down and turns the selected text back into an order
 * number. A user's selection and a new item list both end in takeSelection, which stores the order
 * before running the change callback, so a listener can read it with getOrder.
 */
#include "screens/flightlists/OrderSelector.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "framework/logger/Logger.h"

#include <array>
#include <utility>

namespace Gui {

namespace {

// The index of a text is its order number, as in the header's constants: "Status" sits at 3.
// Moving an entry here without changing its constant would select the wrong order.
const std::array<std::string, 6> kOrderTexts{"Time of Arrival/Departure", "Arrival Airport", "Departure Airport",
                                              "Status",                    "Flight Number",   "Profile"};

}  // namespace

OrderSelector::OrderSelector(std::function<void()> onChange) : mOnChange(std::move(onChange)) {
    mLabel.setAlignment(0, 1);
    mCombo.setOnSelectionChanged([this](int) { takeSelection(); });
    addChild(&mLabel);
    addChild(&mCombo);
}

OrderSelector::~OrderSelector() {
    // The members are destroyed before the Window base, so they leave the child list first.
    removeChild(&mCombo);
    removeChild(&mLabel);
}

std::string OrderSelector::className() const {
    return "OrderSelector";
}

std::string OrderSelector::orderText(int order) {
    if (order < 0 || order >= static_cast<int>(kOrderTexts.size())) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN, "Wrong enum value used in initialization.");
        return {};
    }
    return kOrderTexts[static_cast<std::size_t>(order)];
}

int OrderSelector::orderFromText(const std::string& text) {
    for (std::size_t i = 0; i < kOrderTexts.size(); ++i) {
        if (kOrderTexts[i] == text) {
            return static_cast<int>(i);
        }
    }
    // This also covers the empty text that orderText returns for an invalid order.
    return NO_ORDER;
}

void OrderSelector::setOrders(const std::vector<int>& orders) {
    std::vector<std::string> texts;
    texts.reserve(orders.size());
    for (const int order : orders) {
        texts.push_back(orderText(order));
    }
    // The opened list has room for every order offered.
    mCombo.setMaxVisibleRows(static_cast<int>(texts.size()));
    mCombo.setItems(texts);
    // Read explicitly, so that mOrder matches the new items; the change callback therefore runs on
    // each call of setOrders.
    takeSelection();
}

void OrderSelector::attachPopup(Window* host) {
    mCombo.attachPopup(host);
}

void OrderSelector::takeSelection() {
    mOrder = orderFromText(mCombo.getSelectedText());
    if (mOnChange) {
        mOnChange();
    }
    mCombo.setFocused(false);
}

int OrderSelector::layout() {
    const int preferred = Window::layout();
    const int labelWidth = mLabel.getTextWidth();
    mLabel.setPosition(0, 0);
    mLabel.setSize(labelWidth, mHeight);
    mCombo.setPosition(labelWidth + mMargin, 0);
    // The drop-down takes what the label leaves: with a width of 300, a label of 60 and a margin
    // of 4 it starts at 64 and is 236 wide. Its height is fixed and does not follow the row's.
    mCombo.setSize(mWidth - mMargin - labelWidth, mmToPx(COMBO_HEIGHT_MM));
    return preferred;
}

}  // namespace Gui
