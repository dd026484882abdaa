#pragma once

#include <vector>

namespace Gui {

/// The legend window's packing of legends into columns: each column takes legends
/// in order until the next would pass the limit, and the closed column's height
/// becomes the limit of the next, so later columns are never taller.
struct LegendColumn {
    int index = 0;
    int width = 0;
    int height = 0;
    /// Indexes into the packed sizes, top to bottom.
    std::vector<int> items;
};

struct LegendSize {
    int width = 0;
    int height = 0;
};

std::vector<LegendColumn> packLegendColumns(const std::vector<LegendSize>& sizes, int limit);
/// The first of the tallest columns; 0 without columns.
int highestLegendColumn(const std::vector<LegendColumn>& columns);

}  // namespace Gui
