#include "screens/floating/legends/WindLegend.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "screens/floating/legends/LegendTitles.h"

namespace Gui {

namespace {

// The staff points right, into the sample column, with the feathers at its far end.
constexpr double BARB_ROTATION = 90.0;
constexpr std::array<double, 3> BARB_SPEEDS{5.0, 10.0, 50.0};
constexpr std::array<double, 3> BARB_OFFSETS_MM{-1.0, 1.2, 1.2};
constexpr std::array<const char*, 3> BARB_LABELS{"5 kts", "10 kts", "50 kts"};

}  // namespace

WindLegend::WindLegend() : LegendSubWindow(legendTitle(6)) {}

std::string WindLegend::className() const {
    return "WindLegend";
}

void WindLegend::setHighlight(int speedKnots) {
    LegendSubWindow::setHighlight(speedKnots > 100 ? 3 : speedKnots > 50 ? 2 : 1);
}

int WindLegend::layout() {
    layoutRows(6);
    mBarbsBuilt = false;
    return mPreferredHeight;
}

void WindLegend::drawSelf() {
    if (!mBarbsBuilt && glState != nullptr) {
        // The barb textures need the drawing context, so the barbs are built at the first draw; the barb
        // table holds them at the map's size, 55 pixels divided by the display's scale ratio.
        for (std::size_t i = 0; i < mBarbs.size(); ++i) {
            Zava::WindBarb& barb = mBarbs[i];
            barb.setWind(BARB_SPEEDS[i], false, false);
            barb.setRotation(BARB_ROTATION);
            barb.setColor(NamedColors::white);
            // The feathers hang below the staff, so the staff runs near the row's upper edge.
            barb.setAnchor(getLabelColumn() + mmToPx(BARB_OFFSETS_MM[i]),
                           rowY(static_cast<int>(i)) + getRowHeight() - 4 * getRowGap());
        }
        mBarbsBuilt = true;
    }
    for (int row = 0; row < 3; ++row) {
        drawLabel(rowY(row), BARB_LABELS[static_cast<std::size_t>(row)], false);
    }
    const int value = getHighlight();
    drawColorRow(3, "0 - 50 kts", MapColors::wind0_50, value == 1);
    drawColorRow(4, "50 - 100 kts", MapColors::wind50_100, value == 2);
    drawColorRow(5, "100+ kts", MapColors::wind100plus, value == 3);
    if (glState != nullptr && mBarbsBuilt) {
        for (Zava::WindBarb& barb : mBarbs) {
            barb.useShader();
            barb.draw();
        }
        glState->useGuiShader();
    }
}

}  // namespace Gui
