/*
 * Shows search results as a paged, scrolling list in aligned columns, with an icon at the right of
 * each row whose kind has one. setResults stores the results and lists the first page; while more
 * remain, a last row offers them, and passing its index to getResult lists the next page. Row
 * texts go to the base list, but drawing reads the stored results by the same index, so the two
 * must keep the same order. The mutex guarding the results is not recursive, so listResults must
 * be called without holding it.
 */
#include "screens/search/AirportSearchList.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "flightplan/geodesy/LatLon.h"
#include "screens/search/KindIcons.h"
#include "screens/search/NavPointPosition.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace Gui {

namespace {
constexpr double SECOND_COLUMN_MM = 13.0;
constexpr double THIRD_COLUMN_MM = 24.0;
/// The least space between the end of a column's widest text and the next column.
constexpr double COLUMN_GAP_MM = 2.0;
}  // namespace

AirportSearchList::AirportSearchList() {
    mFrame.setColors(GuiColors::dlsElementBackground, GuiColors::mainMenuItemBorder);
    setSeparatorColor(GuiColors::mainMenuItemBorder);
    setMaxVisibleRows(SCROLL_THRESHOLD);
}

AirportSearchList::~AirportSearchList() = default;

std::string AirportSearchList::className() const {
    return "AirportSearchList";
}

void AirportSearchList::clear() {
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mResults.clear();
    }
    mMoreRow = -1;
    mTotal = 0;
    SimpleList::clear();
    setScrollPosition(0.0);
    setScrollBarVisible(false);
}

void AirportSearchList::setResults(std::vector<SearchResult> results) {
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mResults = std::move(results);
        mTotal = static_cast<int>(mResults.size());
    }
    listResults(std::min(mTotal, PAGE_SIZE));
}

// With no results stored, getResult returns nothing for this row, and buildRows draws its text as
// it stands.
void AirportSearchList::showNoResults() {
    clear();
    setItems({NO_RESULTS_TEXT});
}

// The count shown must not exceed mTotal. If PAGE_SIZE were 20, 45 results would be listed as 20,
// then 40, then 45, with mMoreRow at 20, 40 and -1.
void AirportSearchList::listResults(int shown) {
    std::vector<std::string> rows;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        rows.reserve(static_cast<std::size_t>(shown) + 1);
        for (int i = 0; i < shown; ++i) {
            rows.push_back(rowText(mResults[static_cast<std::size_t>(i)]));
        }
    }
    mMoreRow = shown < mTotal ? shown : -1;
    if (mMoreRow >= 0) {
        rows.emplace_back(MORE_TEXT);
    }
    setItems(rows);
    setScrollBarVisible(static_cast<int>(rows.size()) > SCROLL_THRESHOLD);
    setSelectedIndex(std::max(getSelectedIndex(), 0), false, false);
}

// More than a lookup: the row that offers more extends the list and returns nothing, so a caller
// must take an empty result as no choice made.
std::optional<SearchResult> AirportSearchList::getResult(int index) {
    if (index >= 0 && index == mMoreRow) {
        listResults(std::min(mTotal, mMoreRow + PAGE_SIZE));
        // The row that offered more stays in view at the bottom.
        scrollToRow(index);
        return std::nullopt;
    }
    const int listed = mMoreRow >= 0 ? mMoreRow : mTotal;
    if (index < 0 || index >= listed) {
        return std::nullopt;
    }
    const std::lock_guard<std::mutex> lock(mMutex);
    return mResults[static_cast<std::size_t>(index)];
}

void AirportSearchList::buildRows(int first, double fraction, [[maybe_unused]] int width) {
    const std::lock_guard<std::mutex> lock(mMutex);
    // A column starts where the one before it ends in every listed row, so that a code never runs into
    // the next ("LOWWVIE"), and the columns stay aligned while the list scrolls.
    const int listed = std::min(static_cast<int>(mItems.size()), static_cast<int>(mResults.size()));
    int widestName = 0;
    int widestSecond = 0;
    for (int index = 0; index < listed; ++index) {
        // This row's index also belongs to the first result not yet listed, which must not widen
        // the columns.
        if (index == mMoreRow) {
            continue;
        }
        const SearchResult& result = mResults[static_cast<std::size_t>(index)];
        widestName = std::max(widestName, mTextStyle.getTextWidth(result.name));
        if (result.type == 0) {
            widestSecond = std::max(widestSecond, mTextStyle.getTextWidth(result.second));
        }
    }
    const int gap = mmToPx(COLUMN_GAP_MM);
    // With a margin of 4, 13 mm as 50 pixels, a widest name of 60 and a gap of 8, the column
    // starts at max(54, 72) = 72.
    const int second = std::max(mMargin + mmToPx(SECOND_COLUMN_MM), mMargin + widestName + gap);
    const int third = std::max(mMargin + mmToPx(THIRD_COLUMN_MM), second + widestSecond + gap);
    // Two rows beyond the full ones cover those cut off at the top and bottom while scrolling.
    const int last = std::min(static_cast<int>(mItems.size()), first + mVisibleRows + 2);
    mRowsLayout.clear();
    mSelectedRowLayout.clear();
    for (int index = std::max(first, 0); index < last; ++index) {
        GlyphQuads& quads = index == mSelected ? mSelectedRowLayout : mRowsLayout;
        // Rows run down towards negative y. With a row height of 20, a fraction of 0.25 and a
        // margin of 4, the first row gets 4 - 25 = -21; adding 0.5 before the cast rounds to the
        // nearest pixel.
        const int y = mMargin - static_cast<int>(mRowHeight * (index - first + fraction + 1) + 0.5);
        if (index == mMoreRow || index >= static_cast<int>(mResults.size())) {
            mTextStyle.layoutText(mItems[static_cast<std::size_t>(index)], mMargin, y, quads);
            continue;
        }
        const SearchResult& result = mResults[static_cast<std::size_t>(index)];
        mTextStyle.layoutText(result.name, mMargin, y, quads);
        if (result.type == 0) {
            mTextStyle.layoutText(result.second, second, y, quads);
            mTextStyle.layoutText(result.third, third, y, quads);
        } else if (const std::optional<LatLon> position = parseNavPointPosition(result)) {
            mTextStyle.layoutText(position->toText(2, true), second, y, quads);
        }
    }
}

void AirportSearchList::drawExtra(int first, double fraction) {
    const int edge = getTextStyle().getLineHeight();
    const int right = width() - (isScrollBarShown() ? getScrollBar().width() : 0) - getMargin();
    const int last = std::min(getCount(), first + getVisibleRows() + 2);
    for (int row = std::max(first, 0); row < last; ++row) {
        if (row == mMoreRow) {
            continue;
        }
        // Only the type is copied under the lock, which is released before the drawing calls; -1
        // stands for a row without a result.
        int type = -1;
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            if (row < static_cast<int>(mResults.size())) {
                type = mResults[static_cast<std::size_t>(row)].type;
            }
        }
        const unsigned int texture = kindIconTexture(type);
        if (texture == 0) {
            continue;
        }
        const int rowTop = -static_cast<int>(getRowHeight() * (row - first + fraction) + 0.5);
        // The icon is a square as high as a text line, with the spare row height split evenly
        // above and below it.
        drawFilledRect(texture, right - edge, rowTop - (getRowHeight() - edge) / 2, edge, edge, NamedColors::white);
    }
}

// A type 0 result with name LOWW, second VIE and an empty third gives "LOWW  VIE"; other types add
// their position when it can be parsed.
std::string AirportSearchList::rowText(const SearchResult& result) {
    std::string text = result.name;
    if (result.type == 0) {
        for (const std::string* column : {&result.second, &result.third}) {
            if (!column->empty()) {
                text += "  " + *column;
            }
        }
        return text;
    }
    if (const std::optional<LatLon> position = parseNavPointPosition(result)) {
        text += "  " + position->toText(2, true);
    }
    return text;
}

}  // namespace Gui
