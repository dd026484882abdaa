#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/RenderBuffer.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/uplink/RouteStrips.h"

#include <array>
#include <functional>
#include <vector>

namespace Gui {

/// The world map of the 96 coverage tiles (12 columns, 8 rows; rows 0 and 7,
/// the polar ones, one and a half times as tall). A tap toggles a tile, a drag
/// paints every tile it crosses with the pressed tile's new value. Routes are
/// drawn over the map from an off-screen buffer, redrawn only after a layout or
/// a route change.
class TileSelector : public Window {
public:
    static constexpr int COLUMNS = 12;
    static constexpr int ROWS = 8;
    static constexpr int CELL_COUNT = COLUMNS * ROWS;
    static constexpr double ROUTE_OUTLINE_MM = 0.8;
    static constexpr double ROUTE_LINE_MM = 0.6;

    /// A tile as the selector counts it: row 0 is the northern row.
    struct Cell {
        int column = 0;
        int row = 0;
        bool operator==(const Cell&) const = default;
    };

    TileSelector();

    std::string className() const override;
    ~TileSelector() override;
    void mouseDown(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;

    /// 96 bits in the order of the coverage settings (row 0 first).
    std::vector<bool> getSelection() const;
    /// Throws LoggedException for a vector that is not 96 bits long, changing nothing.
    void setSelection(const std::vector<bool>& bits);
    bool isSelected(Cell cell) const;
    void setOnChange(std::function<void()> onChange);
    void setRoutes(std::vector<Route> routes);
    const std::vector<Route>& getRoutes() const { return mRoutes; }
    void setRouteColors(const Color& line, const Color& outline);

    /// The tile under a screen point; points outside give the nearest border tile.
    Cell cellAt(int x, int y) const;
    /// The tile's rectangle in the selector's frame: left, top (0 or below), width, height.
    std::array<float, 4> cellRect(Cell cell) const;
    /// The tile the press is on; column -1 when there is no press.
    Cell getPressedCell() const { return {mPressedColumn, mPressedRow}; }
    const Color& getRouteColor() const { return mRouteColor; }
    const Color& getRouteOutlineColor() const { return mRouteOutlineColor; }
    bool areRoutesDirty() const { return mRoutesDirty; }
    const RenderBuffer& getRouteBuffer() const { return mRouteBuffer; }

private:
    static int indexOf(Cell cell) { return cell.column * ROWS + cell.row; }
    void setCell(Cell cell, bool selected) { mCells[static_cast<std::size_t>(indexOf(cell))] = selected; }
    void paintLine(Cell from, Cell to);
    void notifyChange() const;
    void drawCells() const;
    void drawGrid() const;
    void drawRoutesIntoBuffer();
    void drawRouteBuffer() const;

    std::array<bool, CELL_COUNT> mCells{};
    float mCellWidth = 0.0f;
    float mCellHeight = 0.0f;
    int mPressedColumn = -1;
    int mPressedRow = -1;
    bool mPaintValue = false;
    unsigned int mWorldTexture = 0;
    bool mWorldLoaded = false;
    bool mRoutesDirty = true;
    RenderBuffer mRouteBuffer;
    bool mRouteBufferReady = false;
    Color mRouteColor;
    Color mRouteOutlineColor;
    std::function<void()> mOnChange;
    std::vector<Route> mRoutes;
};

}  // namespace Gui
