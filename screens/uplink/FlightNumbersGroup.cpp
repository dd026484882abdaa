/*
 * Keeps a sorted list of flight numbers in columns and converts it to and from one blank-separated
 * text. Text passes through setFlightNumbersText() into setFlightNumbers(), which sorts it and
 * fills the list. Setting the list and removing an item both end in notifyChange(), so the owner
 * hears of changes made by code as well as by the user.
 */
#include "screens/uplink/FlightNumbersGroup.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

#include <algorithm>

namespace Gui {

FlightNumbersGroup::FlightNumbersGroup(const std::string& title) : Group(title) {
    mList.setOnItemRemoved([this](const std::string& number) {
        if (mOnRemove) {
            mOnRemove(number);
        }
        notifyChange();
    });
    addChildren();
}

std::string FlightNumbersGroup::className() const {
    return "FlightNumbersGroup";
}

int FlightNumbersGroup::layout() {
    const int preferred = Group::layout();
    const int top = getContentTop();
    const int space = mHeight + top - mMargin;
    mList.setPosition(mMargin, top);
    mList.setSize(mWidth - 2 * mMargin, space);
    // A group narrower than one column still gets one; a width of 500 with columns of 150 gives 3.
    mList.setColumns(std::max(1, mWidth / mmToPx(COLUMN_WIDTH_MM)));
    // Whole rows of flight numbers only: a row cut through the middle hides numbers that seem shown. What does
    // not fit is scrolled to.
    mList.layoutIfDirty();
    // The integer division rounds down to whole rows: space 250 and row 40 give 240. Space smaller
    // than a row is left alone, as it would round to 0.
    if (const int row = mList.getCellHeight(); row > 0 && space > row) {
        mList.setSize(mWidth - 2 * mMargin, space / row * row);
        mList.layoutIfDirty();
    }
    return preferred;
}

void FlightNumbersGroup::addChildren() {
    // Clears first, so a second call does not add the list twice.
    removeAllChildren();
    addChild(&mList);
}

void FlightNumbersGroup::setFlightNumbers(std::vector<std::string> numbers) {
    // Compares characters, not numeric values: "AB100" comes before "AB20".
    std::sort(numbers.begin(), numbers.end());
    // Read before the items are replaced, so that it can be put back afterwards.
    const double scroll = mList.getScrollPosition();
    mList.setItems(numbers);
    mList.setScrollPosition(scroll);
    notifyChange();
}

void FlightNumbersGroup::setFlightNumbersText(const std::string& text) {
    std::vector<std::string> numbers;
    std::size_t start = 0;
    // A blank at the end adds no empty number: "A1 B2 " gives two. Empty text gives an empty list.
    while (start < text.size()) {
        const std::size_t blank = text.find(' ', start);
        if (blank == std::string::npos) {
            numbers.push_back(text.substr(start));
            break;
        }
        numbers.push_back(text.substr(start, blank - start));
        start = blank + 1;
    }
    setFlightNumbers(std::move(numbers));
}

std::string FlightNumbersGroup::getFlightNumbersText() const {
    const std::vector<std::string> numbers = mList.getItems();
    std::string text;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        text += (k == 0 ? "" : " ") + numbers[k];
    }
    return text;
}

void FlightNumbersGroup::notifyChange() const {
    if (mOnChange) {
        mOnChange();
    }
}

}  // namespace Gui
