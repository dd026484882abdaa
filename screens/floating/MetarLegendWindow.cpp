/*
 * Draws a fixed table of six rows that explains the colours and symbols used for METARs. layout
 * converts the millimetre sizes to pixels and derives the icon size and preferred height from the
 * text's line height; drawSelf then places the rows with the same spacing, so layout has to run
 * first. The content comes from legendRows, where a null pointer leaves a cell empty.
 */
#include "screens/floating/MetarLegendWindow.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Utils/SymbolManager.h"

#include <array>

namespace Gui {

namespace {

constexpr double SWATCH_WIDTH_MM = 8.08;
constexpr double SWATCH_HEIGHT_MM = 2.89;
constexpr double SWATCH_X_MM = 20.0;
constexpr double ICON_RIGHT_MM = 7.29;

struct LegendRow {
    const char* left;
    const Color* swatch;
    const char* right;
    const char* icon;
};

// The table is built once, on the first call, and refers to the map's own colour objects, so the
// key cannot differ from them. Its size is tied to ROWS, which drawSelf and the preferred height
// also use.
const std::array<LegendRow, MetarLegendWindow::ROWS>& legendRows() {
    static const std::array<LegendRow, MetarLegendWindow::ROWS> rows{{
        {"Visibility:", nullptr, "Sky cover:", nullptr},
        {"VMC", &MapColors::metarVFR, "Clear", "Metar/metar_no_edge_clear.png"},
        {"IMC", &MapColors::metarIFR, "Few", "Metar/metar_no_edge_few.png"},
        {"LIMC", &MapColors::metarLIFR, "Scattered", "Metar/metar_no_edge_scattered.png"},
        {nullptr, nullptr, "Broken", "Metar/metar_no_edge_broken.png"},
        {nullptr, nullptr, "Overcast", "Metar/metar_no_edge_overcast.png"},
    }};
    return rows;
}

}  // namespace

MetarLegendWindow::MetarLegendWindow() = default;

std::string MetarLegendWindow::className() const {
    return "MetarLegendWindow";
}

int MetarLegendWindow::layout() {
    Window::layout();
    mSwatchWidth = mmToPx(SWATCH_WIDTH_MM);
    mSwatchHeight = mmToPx(SWATCH_HEIGHT_MM);
    // Icons are squares as high as a text line, so they fit into a row without changing its
    // height.
    mIconWidth = mTextStyle.getLineHeight();
    mIconHeight = mIconWidth;
    // With a line height of 20 and a half margin of 4 this gives 6 * 24 = 144. The row step in
    // drawSelf must stay the same, or rows would leave the window.
    mPreferredHeight = ROWS * (mTextStyle.getLineHeight() + mHalfMargin);
    return mPreferredHeight;
}

void MetarLegendWindow::drawSelf() {
    const int lineHeight = mTextStyle.getLineHeight();
    const int leftX = mMargin;
    const int rightX = mWidth / 2 + mMargin;
    const int swatchX = mmToPx(SWATCH_X_MM);
    // Measured from the right edge, so the icons keep their distance from it at any window width.
    const int iconX = mWidth - mIconWidth - mmToPx(ICON_RIGHT_MM);
    const unsigned int white = getWhiteTexture();
    for (int k = 0; k < ROWS; ++k) {
        const LegendRow& row = legendRows()[static_cast<std::size_t>(k)];
        // With a line height of 20 and a half margin of 4 the rows sit at -20, -44 and -68, and so
        // on down.
        const int y = -lineHeight - k * (lineHeight + mHalfMargin);
        // The swatch line sits on the text's baseline, one swatch height high.
        const int swatchBottom = y + mTextStyle.getDescent();
        const int swatchTop = swatchBottom + mSwatchHeight;
        mTextStyle.setColor(GuiColors::dlsText);
        if (row.left != nullptr) {
            mTextStyle.print(row.left, leftX, y);
        }
        mTextStyle.print(row.right, rightX, y);
        if (row.swatch != nullptr) {
            drawFilledRect(white, swatchX, swatchTop, mSwatchWidth, mSwatchHeight, *row.swatch);
        }
        if (row.icon != nullptr) {
            const int texture = SymbolManager::instance().getSymbol(row.icon).texture;
            // A symbol without a texture is left out, and its label is still printed.
            if (texture > 0) {
                // Centres the icon on the swatch's middle line: with a swatch 10 high and an icon
                // 20 high, it starts 5 below the swatch's bottom.
                const int iconBottom = swatchBottom + mSwatchHeight / 2 - mIconHeight / 2;
                // Image rows run downwards: a negative height turns the texture upright.
                drawFilledRect(static_cast<unsigned int>(texture), iconX, iconBottom, mIconWidth, -mIconHeight,
                               NamedColors::white);
            }
        }
    }
}

}  // namespace Gui
