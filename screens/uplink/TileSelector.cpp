/*
 * Lets the user pick coverage tiles on a world map by tapping and painting, and draws that map
 * with flight routes on top. A press stores the tile and the value a drag would paint; from there
 * the gesture ends either as a click that toggles one tile or as a drag that paints lines of
 * tiles, and both end in the change callback. Layout fixes the tile size and the route buffer, so
 * it has to run before hit positions or drawing mean anything. Drawing stacks world image, tiles,
 * grid and routes, and the routes are redrawn into their buffer only while the dirty flag is set.
 */
#include "screens/uplink/TileSelector.h"

#include "Zava/Graphics/Drawer/GlShaders.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Drawer/Polyline.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "framework/display/DisplayScale.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "weather/download/WxDownloadSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <utility>

namespace Gui {

namespace {

using zuz::modules::DRAW;
const char* const WORLD_IMAGE = "CoverageWorld.png";

/// The coverage bit of a selector tile; selector rows count from the north, tile rows from the south.
int bitOf(TileSelector::Cell cell) {
    // The row flip is its own inverse: selector row 0 becomes tile row 7 and selector row 7
    // becomes tile row 0.
    return WxDownloadSettings::coverageBit(cell.column, TileSelector::ROWS - 1 - cell.row);
}

/// trunc(value) limited to 0..last, also for values far outside or not a number.
int clampedIndex(float value, int last) {
    // Written as a negated comparison because every comparison with NaN is false; a plain value <
    // 0 would let NaN through to the cast.
    if (!(value >= 0.0f)) {
        return 0;
    }
    // The limit is tested before the cast, since converting a float that does not fit into an int
    // is undefined behaviour.
    return value >= static_cast<float>(last) ? last : static_cast<int>(value);
}

// Appends a rectangle as two triangles, 12 floats in all, sharing the diagonal from top left to
// bottom right. The rectangle has the layout cellRect returns; y grows upwards, so the bottom is
// top minus height.
void appendQuad(std::vector<float>& triangles, const std::array<float, 4>& rect) {
    const auto [x, top, width, height] = rect;
    const float bottom = top - height;
    const float right = x + width;
    triangles.insert(triangles.end(), {x, top, right, top, right, bottom, x, top, right, bottom, x, bottom});
}

}  // namespace

TileSelector::TileSelector()
    : mRouteColor(MapColors::flightPlan), mRouteOutlineColor(GuiColors::tileSelectorFlightPlanOutline) {}

std::string TileSelector::className() const {
    return "TileSelector";
}

TileSelector::~TileSelector() = default;

// Remembers the pressed tile for the rest of the gesture. The paint value is the opposite of that
// tile's state, so a drag started on a selected tile clears and one started on an empty tile
// selects. The click tolerance is put back to its default here because an earlier paint drag may
// have left it at zero. A press outside stores nothing, and the pressed column stays at -1.
void TileSelector::mouseDown(PointerEvent& event) {
    if (hitTest(event.x, event.y)) {
        const Cell cell = cellAt(event.x, event.y);
        mPressedColumn = cell.column;
        mPressedRow = cell.row;
        mPaintValue = !isSelected(cell);
        setClickTolerance(DEFAULT_CLICK_TOLERANCE_MM);
    }
    Window::mouseDown(event);
}

// The pressed tile is cleared after the base class has handled the release, so code run from there
// still finds it; onClick gives up when the column is -1.
void TileSelector::mouseUp(PointerEvent& event) {
    Window::mouseUp(event);
    mPressedColumn = -1;
    mPressedRow = -1;
}

// Paints from the previous pointer position to the present one, provided the press began on a tile
// and at least one of the two points is inside. The base class is called last because the previous
// position is read from mLastX and mLastY first.
void TileSelector::mouseDrag(PointerEvent& event) {
    const bool previousInside = hitTest(mLastX, mLastY);
    if (mPressedInside && mPressedColumn >= 0 && (previousInside || hitTest(event.x, event.y))) {
        const Cell from = cellAt(mLastX, mLastY);
        const Cell to = cellAt(event.x, event.y);
        // Movement within one tile changes nothing, so a slightly shaky tap stays a tap. A pointer
        // coming back from outside paints even when both points map to the same border tile.
        if (!(from == to) || !previousInside) {
            // The pressed tile is set explicitly because the line starts at the previous pointer
            // position, which can be another tile.
            setCell({mPressedColumn, mPressedRow}, mPaintValue);
            paintLine(from, to);
            // A paint drag is no tap: the release must not toggle the pressed tile back.
            setClickTolerance(0.0);
            notifyChange();
            event.handled = true;
        }
    }
    Window::mouseDrag(event);
}

// Toggles the tile stored at the press, not the one under the release point, so a small slip
// across a tile border still hits the intended tile.
void TileSelector::onClick(PointerEvent& event) {
    Window::onClick(event);
    if (mPressedColumn < 0) {
        return;
    }
    const Cell pressed{mPressedColumn, mPressedRow};
    setCell(pressed, !isSelected(pressed));
    notifyChange();
}

// Recreates what depends on the window size: the route buffer and the tile measures. When the
// buffer cannot be created the ready flag stays false, and both route drawing methods then return
// early.
int TileSelector::layout() {
    const int preferred = Window::layout();
    mRouteBufferReady = false;
    if (mWidth > 0 && mHeight > 0) {
        try {
            mRouteBuffer.init(mWidth, mHeight);
            mRouteBufferReady = true;
        } catch (const std::exception&) {
            // Logged by the buffer; the tiles work without their routes.
        }
    }
    // A newly initialised buffer holds no routes yet, so the next draw has to fill it.
    mRoutesDirty = true;
    mCellWidth = static_cast<float>(mWidth) / static_cast<float>(COLUMNS);
    // Nine units of height for eight rows: six rows of one unit and two polar rows of one and a
    // half.
    mCellHeight = static_cast<float>(mHeight) / 9.0f;
    if (!mWorldLoaded) {
        // Set before the lookup, so the image is asked for once even if that fails; texture 0 then
        // makes drawSelf leave the map out.
        mWorldLoaded = true;
        const int texture = SymbolManager::instance().getSymbol(WORLD_IMAGE).texture;
        mWorldTexture = texture > 0 ? static_cast<unsigned int>(texture) : 0u;
    }
    return preferred;
}

// Translates cell by cell through bitOf, because mCells is stored column by column from the north
// and the coverage bits have their own order.
std::vector<bool> TileSelector::getSelection() const {
    std::vector<bool> bits(CELL_COUNT, false);
    for (int column = 0; column < COLUMNS; ++column) {
        for (int row = 0; row < ROWS; ++row) {
            bits[static_cast<std::size_t>(bitOf({column, row}))] = isSelected({column, row});
        }
    }
    return bits;
}

// The length is checked before the first write, so a rejected vector leaves the selection as it
// was. The change callback is not called; it is reserved for taps and drags.
void TileSelector::setSelection(const std::vector<bool>& bits) {
    if (bits.size() != static_cast<std::size_t>(CELL_COUNT)) {
        throw LoggedException("TileSelector was supplied with short tile array.", DRAW);
    }
    for (int column = 0; column < COLUMNS; ++column) {
        for (int row = 0; row < ROWS; ++row) {
            setCell({column, row}, bits[static_cast<std::size_t>(bitOf({column, row}))]);
        }
    }
}

bool TileSelector::isSelected(Cell cell) const {
    return mCells[static_cast<std::size_t>(indexOf(cell))];
}

void TileSelector::setOnChange(std::function<void()> onChange) {
    mOnChange = std::move(onChange);
}

// Marks the buffer as outdated and leaves the drawing to the next drawSelf, so several changes
// between two frames cost one redraw.
void TileSelector::setRoutes(std::vector<Route> routes) {
    mRoutes = std::move(routes);
    mRoutesDirty = true;
}

void TileSelector::setRouteColors(const Color& line, const Color& outline) {
    mRouteColor = line;
    mRouteOutlineColor = outline;
    mRoutesDirty = true;
}

TileSelector::Cell TileSelector::cellAt(int x, int y) const {
    // In floating point: a point far outside must not overflow on its way to the border tile.
    const float column = std::trunc((static_cast<float>(x) - static_cast<float>(left())) / mCellWidth);
    // Taking off half a tile height makes the taller polar rows fit an even division. With a tile
    // height of 10, a point 14 above the bottom gives 0.9, so band 0 and row 7; at 15 it gives
    // band 1 and row 6. The top band is likewise stretched by the limit of 7.
    const float band = std::trunc((static_cast<float>(y) - mCellHeight / 2.0f - static_cast<float>(bottom())) / mCellHeight);
    return {clampedIndex(column, COLUMNS - 1), ROWS - 1 - clampedIndex(band, ROWS - 1)};
}

std::array<float, 4> TileSelector::cellRect(Cell cell) const {
    const bool polar = cell.row == 0 || cell.row == ROWS - 1;
    // Rows below the first start half a tile lower because row 0 is taller. With a tile height of
    // 10, row 1 starts at -15 and row 7 at -75; row 7 is 15 tall and so ends at -90, the bottom
    // edge.
    const float top = -(static_cast<float>(cell.row) * mCellHeight) - (cell.row > 0 ? mCellHeight / 2.0f : 0.0f);
    return {static_cast<float>(cell.column) * mCellWidth, top, mCellWidth, polar ? 1.5f * mCellHeight : mCellHeight};
}

// Sets the tiles on a straight line, both ends included, so a fast drag leaves no gaps. It takes
// one step per tile along the longer axis and rounds the other. From column 2, row 1 to column 5,
// row 2 there are three steps, giving rows 1, 1, 2, 2. Adding 0.5 and truncating rounds correctly
// because indexes are not negative. Both ends must lie in the grid, as cellAt ensures, since
// setCell does not check.
void TileSelector::paintLine(Cell from, Cell to) {
    const int dc = to.column - from.column;
    const int dr = to.row - from.row;
    const int steps = std::max(std::abs(dc), std::abs(dr));
    // Without this the step sizes below would divide by zero.
    if (steps == 0) {
        setCell(from, mPaintValue);
        return;
    }
    const float stepColumn = static_cast<float>(dc) / static_cast<float>(steps);
    const float stepRow = static_cast<float>(dr) / static_cast<float>(steps);
    for (int k = 0; k <= steps; ++k) {
        const float column = static_cast<float>(from.column) + static_cast<float>(k) * stepColumn;
        const float row = static_cast<float>(from.row) + static_cast<float>(k) * stepRow;
        setCell({static_cast<int>(std::trunc(column + 0.5f)), static_cast<int>(std::trunc(row + 0.5f))}, mPaintValue);
    }
}

void TileSelector::notifyChange() const {
    if (mOnChange) {
        mOnChange();
    }
}

void TileSelector::drawSelf() {
    if (glState == nullptr) {
        return;
    }
    if (mWorldTexture != 0) {
        // Image files load with their last row first: drawn mirrored, like the icons of image files.
        drawFilledRect(mWorldTexture, 0, -mHeight, mWidth, -mHeight, NamedColors::white);
    }
    // The value returned here is handed back at the end, so the helpers in between may leave mode
    // 1 behind.
    const int blend = glState->setBlendMode(1);
    drawCells();
    drawGrid();
    if (mRoutesDirty) {
        drawRoutesIntoBuffer();
        // Cleared even when there is no usable buffer; layout sets it again whenever it makes a
        // new one.
        mRoutesDirty = false;
    }
    drawRouteBuffer();
    glState->setBlendMode(blend);
}

void TileSelector::drawCells() const {
    const bool pressHighlighted = mPressedColumn >= 0 && isPressWithinClickTolerance();
    const Cell pressed{mPressedColumn, mPressedRow};
    std::vector<float> triangles;
    for (int column = 0; column < COLUMNS; ++column) {
        for (int row = 0; row < ROWS; ++row) {
            const Cell cell{column, row};
            // The pressed tile is kept out of the selected batch, so it shows the press colour
            // alone, whatever its state.
            if (isSelected(cell) && !(pressHighlighted && cell == pressed)) {
                appendQuad(triangles, cellRect(cell));
            }
        }
    }
    glState->usePlainColorShader();
    PlainColorShader* shader = glState->getPlainColorShader();
    if (!triangles.empty()) {
        // A triangle is three points of two floats, hence the division by 6: three selected tiles
        // give 36 floats and 6 triangles.
        shader->drawTriangles(triangles.data(), static_cast<int>(triangles.size() / 6),
                              GuiColors::tileSelectorSelectedTile.data());
    }
    if (pressHighlighted) {
        std::vector<float> quad;
        appendQuad(quad, cellRect(pressed));
        shader->drawTriangles(quad.data(), 2, GuiColors::tileSelectorPressedTile.data());
    }
}

void TileSelector::drawGrid() const {
    const float width = static_cast<float>(mWidth);
    const float height = static_cast<float>(mHeight);
    const float middle = -height / 2.0f;
    std::vector<float> lines;
    const auto horizontal = [&lines, width](float y) { lines.insert(lines.end(), {0.0f, y, width, y}); };
    horizontal(0.0f);
    horizontal(-height);
    horizontal(middle);
    // Lines are placed outwards from the equator. At three tiles either side they stop, which
    // leaves one and a half tiles to each edge for the polar rows.
    for (int k = 1; k <= 3; ++k) {
        horizontal(middle + static_cast<float>(k) * mCellHeight);
        horizontal(middle - static_cast<float>(k) * mCellHeight);
    }
    for (int i = 0; i <= COLUMNS; ++i) {
        const float x = static_cast<float>(i) * mCellWidth;
        lines.insert(lines.end(), {x, 0.0f, x, -height});
    }
    GlShaders::setLineWidth(DisplayScale::getInstance().isHighDensity() ? 3.0f : 1.0f);
    glState->usePlainColorShader();
    glState->getPlainColorShader()->drawLines(lines.data(), static_cast<int>(lines.size()),
                                              GuiColors::tileSelectorGrid.data());
    // Line width is shared drawing state, so it goes back to 1 for whatever is drawn next.
    GlShaders::setLineWidth(1.0f);
}

// Renders the routes off-screen, with begin and end enclosing the drawing and the two matrices
// popped in reverse order. Each strip gets its outline first and the narrower line over it: 0.8 mm
// under 0.6 mm leaves a 0.1 mm edge on both sides. A colour with alpha 0 switches its layer off.
void TileSelector::drawRoutesIntoBuffer() {
    if (!mRouteBufferReady || mWidth <= 0 || mHeight <= 0) {
        return;
    }
    const float width = static_cast<float>(mWidth);
    const float height = static_cast<float>(mHeight);
    mRouteBuffer.begin(mWidth, mHeight);
    glState->pushProjectionMatrix(Matrix4::ortho(0.0f, width, 0.0f, height, -1.0f, 1.0f));
    // The selector's frame (y from -height to 0) onto the buffer.
    glState->pushModelViewMatrix(Matrix4::translation(0.0f, height, 0.0f));
    glState->usePlainColorShader();
    Zava::Polyline line;
    line.setSmooth(true);
    for (const Route& route : mRoutes) {
        for (std::vector<float>& strip : routeStrips(route, width, height)) {
            // The strip is moved out, which is fine because routeStrips made it for this loop
            // alone.
            line.vertices = std::move(strip);
            if (mRouteOutlineColor.a != 0.0f) {
                line.setColor(mRouteOutlineColor);
                line.setLineWidth(mmToPx(ROUTE_OUTLINE_MM));
                line.draw();
            }
            if (mRouteColor.a != 0.0f) {
                line.setColor(mRouteColor);
                line.setLineWidth(mmToPx(ROUTE_LINE_MM));
                line.draw();
            }
        }
    }
    glState->setBlendMode(1);
    glState->popModelViewMatrix();
    glState->popProjectionMatrix();
    mRouteBuffer.end();
}

// Copies the buffer over the selector. The u and v filled in by getTexture serve as the texture
// coordinates of the right and top edges.
void TileSelector::drawRouteBuffer() const {
    if (!mRouteBufferReady) {
        return;
    }
    float u = 0.0f;
    float v = 0.0f;
    const unsigned int texture = mRouteBuffer.getTexture(u, v);
    const float width = static_cast<float>(mWidth);
    const float height = static_cast<float>(mHeight);
    // The buffer's first row is the selector's bottom edge.
    const float positions[8] = {0.0f, -height, 0.0f, 0.0f, width, 0.0f, width, -height};
    const float texCoords[8] = {0.0f, 0.0f, 0.0f, v, u, v, u, 0.0f};
    // The routes were blended onto transparent black: their colours are already weighted by their alpha.
    glState->setBlendMode(4);
    PlainTextureShader* shader = glState->getPlainTextureShader();
    glState->useShader(shader);
    shader->drawTexturedQuad(positions, texCoords, texture, true);
    glState->setBlendMode(1);
}

}  // namespace Gui
