#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/FixedWindow.h"

#include <string>

namespace Gui {

/// The base of the product legends: a framed column of labelled rows, of which
/// the one matching the value under the user's finger is highlighted. Row i
/// stands at y = firstRowY - i * rowHeight (its lower edge).
class LegendSubWindow : public FixedWindow {
public:
    static constexpr double LEGEND_WIDTH_MM = 18.0;
    static constexpr double MARKER_MM = 2.0;
    static constexpr double ROW_GAP_MM = 0.3;
    /// The widest label the column is sized for.
    static constexpr const char* WIDEST_LABEL = "FL123 - FL320";

    explicit LegendSubWindow(const std::string& title);

    std::string className() const override;
    /// The members lay out the base, then their rows.
    int layout() override;

    /// The value found under the finger; the next draw highlights its row.
    virtual void setHighlight(int value);
    int getHighlight() const { return mHighlight; }

    int getLabelColumn() const { return mLabelColumn; }
    int getRowHeight() const { return mRowHeight; }
    int getRowGap() const { return mRowGap; }
    int getRowsHeight() const { return mRowsHeight; }
    int getMarkerSize() const { return mMarkerSize; }
    int getBorder() const { return getBorderPlusMargin() - mMargin; }
    /// The lower edge of row i in the legend's frame.
    int rowY(int row) const { return mFirstRowY - row * mRowHeight; }

protected:
    /// The base layout followed by the size for that many rows.
    void layoutRows(int rowCount);
    void setRowsHeight(int height);

    void drawLabel(int y, const std::string& text, bool highlighted);
    void drawColorRow(int row, const std::string& text, const Color& color, bool highlighted);
    void drawImageRow(int row, const std::string& text, const std::string& image, bool highlighted);
    void drawSymbolRow(int row, const std::string& text, const std::string& symbol, bool highlighted);
    /// text printed in the ordinary text colour, its right end at x.
    void printRightAligned(const std::string& text, int x, int y);

private:
    int mLegendWidth = 0;
    int mExtraHeight = 0;
    int mRowsHeight = 0;
    int mRowHeight = 0;
    int mFirstRowY = 0;
    int mLabelColumn = 0;
    int mRowGap = 1;
    int mHighlight = 0;
    int mMarkerSize = 0;
    RoundedRect mMarker;
};

/// The registry texture of an image ("Legend/Icing.png"), 0 when there is none.
unsigned int legendTexture(const std::string& image);

}  // namespace Gui
