/*
 * Draws six colour rows from a table of labels and colours, ordered from the lowest level to the
 * highest. The table order decides which row a highlight value marks.
 */
#include "screens/floating/legends/SatelliteLegend.h"

#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "screens/floating/legends/LegendTitles.h"

#include <array>

namespace Gui {

SatelliteLegend::SatelliteLegend() : LegendSubWindow(legendTitle(1)) {}

std::string SatelliteLegend::className() const {
    return "SatelliteLegend";
}

int SatelliteLegend::layout() {
    // Must equal the number of table entries in drawSelf(), or the window's height will not fit
    // the rows drawn.
    layoutRows(6);
    return mPreferredHeight;
}

void SatelliteLegend::drawSelf() {
    const std::array<std::pair<const char*, const Color*>, 6> rows{{
        {"FL210 - FL250", &MapColors::satellite210_250},
        {"FL260 - FL300", &MapColors::satellite260_300},
        {"FL310 - FL350", &MapColors::satellite310_350},
        {"FL360 - FL400", &MapColors::satellite360_400},
        {"FL410 - FL450", &MapColors::satellite410_450},
        {"FL450+", &MapColors::satellite450plus},
    }};
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const auto& [label, colour] = rows[static_cast<std::size_t>(row)];
        // Values count from 1: 3 marks row 2, "FL310 - FL350", and 0 marks none.
        drawColorRow(row, label, *colour, getHighlight() == row + 1);
    }
}

}  // namespace Gui
