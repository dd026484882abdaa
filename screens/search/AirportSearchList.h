#pragma once

#include "Zava/Graphics/GUI/Components/SimpleList.h"
#include "screens/search/SearchResult.h"

#include <optional>
#include <string>
#include <vector>

namespace Gui {

/// The search box's drop-down result list: shows the results a page of 18 at a time, with a last
/// "Show more results..." row while more are held.
class AirportSearchList : public SimpleList {
public:
    static constexpr int PAGE_SIZE = 18;
    static constexpr int SCROLL_THRESHOLD = 6;
    static constexpr const char* MORE_TEXT = "Show more results...";
    static constexpr const char* NO_RESULTS_TEXT = "No results";

    AirportSearchList();
    ~AirportSearchList() override;
    std::string className() const override;
    void clear() override;
    /// Names at the left margin, airports' two columns or navaids' and waypoints' positions beside them.
    void buildRows(int first, double fraction, int width) override;
    /// Each result row's kind icon at the row's right end.
    void drawExtra(int first, double fraction) override;

    /// Lists the first page; the current row is clamped into it without reporting a pick.
    void setResults(std::vector<SearchResult> results);
    /// Holds no result and says so in one row that nothing picks.
    void showNoResults();
    /// The result at a listed row. On the "Show more results..." row the next page is listed instead and
    /// nothing is returned.
    std::optional<SearchResult> getResult(int index);
    int getMoreRow() const { return mMoreRow; }
    int getTotal() const { return mTotal; }

private:
    /// Lists the first `shown` results, with the "more" row when results remain.
    void listResults(int shown);
    static std::string rowText(const SearchResult& result);

    std::vector<SearchResult> mResults;  // guarded by mMutex
    int mMoreRow = -1;
    int mTotal = 0;
};

}  // namespace Gui
