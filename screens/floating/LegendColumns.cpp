/*
 * Packs legend sizes greedily into columns in their given order and finds the tallest column of
 * the result; columns refer to the sizes by index.
 */
#include "screens/floating/LegendColumns.h"

#include <algorithm>

namespace Gui {

std::vector<LegendColumn> packLegendColumns(const std::vector<LegendSize>& sizes, int limit) {
    std::vector<LegendColumn> columns;
    if (sizes.empty()) {
        return columns;
    }
    LegendColumn open;
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
        const LegendSize& size = sizes[static_cast<std::size_t>(i)];
        // An empty column takes a legend of whatever height, so one above the limit is still
        // placed and no empty column is closed.
        if (open.height + size.height > limit && !open.items.empty()) {
            // From limit 100, heights 60, 30, 50 and 45 close the first column at 90; 50 + 45 then
            // passes 90, so three columns result.
            limit = open.height;
            open.index = static_cast<int>(columns.size());
            columns.push_back(open);
            open = LegendColumn{};
        }
        open.height += size.height;
        open.width = std::max(open.width, size.width);
        open.items.push_back(i);
    }
    open.index = static_cast<int>(columns.size());
    columns.push_back(open);
    return columns;
}

int highestLegendColumn(const std::vector<LegendColumn>& columns) {
    const auto tallest =
        std::max_element(columns.begin(), columns.end(),
                         [](const LegendColumn& a, const LegendColumn& b) { return a.height < b.height; });
    return tallest == columns.end() ? 0 : static_cast<int>(tallest - columns.begin());
}

}  // namespace Gui
