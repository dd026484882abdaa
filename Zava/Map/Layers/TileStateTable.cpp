/*
 * Keeps the tile records, dirty flag and change counters in file-level variables that all callers
 * share without locking. Marking raises the generation, while clearing the flag leaves it alone.
 */
#include "Zava/Map/Layers/TileStateTable.h"

#include <array>

namespace {
std::array<TileState, TileStateTable::COUNT> gTiles;
TileState gOutside;
bool gDirty = true;
std::uint64_t gGeneration = 0;
std::uint64_t gUnreadableTiles = 0;
}  // namespace

TileState& TileStateTable::at(int column, int row) {
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS) {
        // Wiped on each such call, so nothing written to an outside tile is read back later.
        gOutside = TileState();
        return gOutside;
    }
    // Columns are stored whole, one after another: column 2, row 3 is index 2 * 8 + 3 = 19.
    return gTiles[static_cast<std::size_t>(column * ROWS + row)];
}

bool TileStateTable::isDirty() {
    return gDirty;
}

void TileStateTable::markDirty() {
    gDirty = true;
    ++gGeneration;
}

std::uint64_t TileStateTable::generation() {
    return gGeneration;
}

void TileStateTable::clearDirty() {
    gDirty = false;
}

void TileStateTable::noteUnreadableTiles(std::uint64_t count) {
    if (count != gUnreadableTiles) {
        gUnreadableTiles = count;
        markDirty();
    }
}

void TileStateTable::reset() {
    gTiles.fill(TileState());
    gUnreadableTiles = 0;
    gDirty = true;
    ++gGeneration;
}
