#pragma once

#include "flightplan/geodesy/LatLonBox.h"

#include <utility>
#include <vector>

/// A coverage tile of the weather products' world grid: (column 0-11, row 0-7).
using CoverageTile = std::pair<int, int>;

/// The tiles of the world grid that touch the map view, recomputed by the map
/// view whenever it moves, zooms or changes size, and copied by the layers that
/// fetch tiles. One grid per process, made on first use; GUI thread only.
class CoverageTileGrid {
public:
    static constexpr int COLUMNS = 12;
    static constexpr int ROWS = 8;

    /// Recomputes the list from the process-wide view state.
    void update();
    const std::vector<CoverageTile>& visibleTiles() const { return mVisible; }

private:
    std::vector<CoverageTile> mVisible;
};

/// The tile's box. Column 0 spans 174 to 204 (across the antimeridian); an
/// east edge is never wrapped.
LatLonBox coverageTileBox(int column, int row);
/// Makes the process-wide grid when there is none.
void ensureCoverageTileGrid();
/// Deletes it, and with it the list (the map view does when it goes).
void destroyCoverageTileGrid();
/// Recomputes the tiles in view, column by column, rows south to north.
void updateVisibleCoverageTiles();
/// The tiles found by the last update; nothing without a grid.
void copyVisibleCoverageTiles(std::vector<CoverageTile>& out);
