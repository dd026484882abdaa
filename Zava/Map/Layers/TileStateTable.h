#pragma once

#include <cstdint>

#include "Zava/Graphics/Drawer/Rect.h"

#include <string>
#include <vector>

/// What the coverage layers know of one coverage tile: which switched-on
/// products miss data there, whether radar covers it, and where it is on screen.
struct TileState {
    /// A switched-on product has no data in a tile of its requested coverage.
    bool missing = false;
    bool noRadarCoverage = false;
    /// The tile lies in the built-in radar coverage (written while radar is on).
    bool radarCovered = false;
    /// Switched-on products missing, requested for the tile or not.
    int missingCount = 0;
    int productCount = 0;
    double screenX = 0.0;
    double screenY = 0.0;
    double halfWidth = 0.0;
    double halfHeight = 0.0;
    /// What the products report for the tile, concatenated.
    std::string text;
    /// Indices into the product source list.
    std::vector<int> missingProducts;
    Zava::Rect rectangle;
};

/// The process-wide state of the 96 coverage tiles (index column x 8 + row),
/// shared by the coverage layers and the radar patches, and its dirty flag:
/// whichever of them draws first after a change recomputes the visible tiles.
/// GUI thread only.
class TileStateTable {
public:
    static constexpr int COLUMNS = 12;
    static constexpr int ROWS = 8;
    static constexpr int COUNT = COLUMNS * ROWS;

    /// Column 0-11, row 0-7; other tiles share one scratch record.
    static TileState& at(int column, int row);
    static bool isDirty();
    static void markDirty();
    /// Rises at every markDirty and reset: what the coverage layers and the radar draw may change.
    static std::uint64_t generation();
    static void clearDirty();
    /// Marks the table when the count of tiles the store found unreadable is not the one it
    /// was last computed with: such a tile was counted as holding data.
    static void noteUnreadableTiles(std::uint64_t count);
    /// Fresh records, dirty (between tests).
    static void reset();
};
