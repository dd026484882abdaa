/*
 * Checks the tile coverage display: the fill for areas without radar coverage, the black fill and
 * outline for missing data, and the text boxes naming missing products. Three layers share one
 * static table of tile states, which a draw brings up to date when it is marked dirty. A test
 * switches products on, draws a frame, and then reads the table, the boxes of the top layer and
 * the screen pixels. Some tests lay out a text box directly from a hand-made tile state, without
 * drawing.
 */
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/Layers/LayerTileCoverageBottom.h"
#include "Zava/Map/Layers/LayerTileCoverageRadar.h"
#include "Zava/Map/Layers/LayerTileCoverageTop.h"
#include "Zava/Map/Layers/TileStateTable.h"
#include "Zava/Map/Layers/TileTextBox.h"
#include "Zava/Map/ProductFlags.h"
#include "tests/Zava/Map/support/WeatherViewFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace layertilecoveragetest {
namespace {

using kivtest::nearColor;

// Column and row of the eight tiles in view: columns 6 and 7, rows 4 to 7.
const std::vector<std::pair<int, int>> VIEW_TILES = {{6, 4}, {7, 4}, {6, 5}, {7, 5}, {6, 6}, {7, 6}, {6, 7}, {7, 7}};

/// Colours as the screen shows them: the alpha left in the target does not count.
bool nearRgb(const std::array<std::uint8_t, 4>& actual, const std::array<int, 4>& expected) {
    // The actual alpha is put in place of the expected one, so only red, green and blue can
    // differ.
    return nearColor(actual, {expected[0], expected[1], expected[2], actual[3]});
}

class LayerTileCoverageTest : public kivtest::WeatherViewFixture {
protected:
    void SetUp() override {
        WeatherViewFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it uses a view that was not set up.
        if (IsSkipped()) {
            return;
        }
        radarFill = &add(std::make_unique<LayerTileCoverageRadar>("Tile coverage fake Radar", &weather));
        bottom = &add(std::make_unique<LayerTileCoverageBottom>("Tile coverage bottom", &weather));
        top = &add(std::make_unique<LayerTileCoverageTop>("Tile coverage top/texts", &weather));
        // The casts give the three different pointer types a common one, which the braced list
        // needs.
        for (Layer* layer : {static_cast<Layer*>(radarFill), static_cast<Layer*>(bottom), static_cast<Layer*>(top)}) {
            layer->setVisible(true);
        }
    }

    /// The product is on and has data in every tile of the view but those given.
    kivtest::FakeProduct& switchOn(int group, std::vector<std::pair<int, int>> without = {}) {
        kivtest::FakeProduct& product = weather.add(group);
        for (const auto& tile : VIEW_TILES) {
            if (std::find(without.begin(), without.end(), tile) == without.end()) {
                product.present.insert(tile);
            }
        }
        // Data, flag and dirty mark belong together: the mark makes the next draw work out the
        // tile states again with the new product.
        ProductFlags::set(static_cast<unsigned>(group), true);
        TileStateTable::markDirty();
        return product;
    }

    // Finds the box whose centre lies within the tile, since layout may have moved it away from
    // the tile's own centre. The result points into the layer's list, so look it up again after
    // another frame. Null means no box lies there.
    const TileTextBox* boxOver(int column, int row) const {
        const TileState& tile = TileStateTable::at(column, row);
        for (const TileTextBox& box : top->getLastBoxes()) {
            if (std::abs(box.getCentreX() - tile.screenX) <= tile.halfWidth &&
                std::abs(box.getCentreY() - tile.screenY) <= tile.halfHeight) {
                return &box;
            }
        }
        return nullptr;
    }

    // Ordinary alpha blending on a 0 to 255 scale: a channel of 1.0 with alpha 0.5 over a
    // background of 0 gives 127.5, rounded to 128. Alpha is set to 255 because nearRgb ignores it.
    std::array<int, 4> blendOverBackground(const Color& colour) const {
        std::array<int, 4> result{};
        for (int channel = 0; channel < 3; ++channel) {
            result[static_cast<std::size_t>(channel)] = static_cast<int>(std::lround(
                colour.data()[channel] * 255.0f * colour.a + background[static_cast<std::size_t>(channel)] * (1.0f - colour.a)));
        }
        result[3] = 255;
        return result;
    }

    // Plain pointers to layers handed over in SetUp; they stay null when the test is skipped.
    LayerTileCoverageRadar* radarFill = nullptr;
    LayerTileCoverageBottom* bottom = nullptr;
    LayerTileCoverageTop* top = nullptr;
};

TEST_F(LayerTileCoverageTest, RadarInsideTheBuiltInCoverageGetsNoFillOutsideItTheTranslucentOne) {
    switchOn(PRODUCT_RADAR);
    drawFrame();
    // The product has data in both tiles checked here, so only the built-in coverage makes them
    // differ.
    const TileState& inside = TileStateTable::at(6, 6);
    EXPECT_TRUE(inside.radarCovered);
    EXPECT_FALSE(inside.noRadarCoverage);
    EXPECT_FALSE(inside.missing);
    EXPECT_TRUE(nearRgb(at(45.0, 0.0), background));

    const TileState& outside = TileStateTable::at(7, 6);
    EXPECT_FALSE(outside.radarCovered);
    EXPECT_TRUE(outside.noRadarCoverage);
    EXPECT_TRUE(nearRgb(at(45.0, 30.0), blendOverBackground(MapColors::radarNoCoverage)));
    // Lack of coverage is not missing data: the product counts as present and the missing count
    // stays 0.
    EXPECT_EQ(outside.productCount, 1);
    EXPECT_EQ(outside.missingCount, 0);
    // No boxes at all, no box over this tile or a box without lines all mean the same thing: no
    // text is shown.
    EXPECT_TRUE(top->getLastBoxes().empty() || boxOver(7, 6) == nullptr || boxOver(7, 6)->getLines().empty());
}

TEST_F(LayerTileCoverageTest, ATileMissingEveryProductIsBlackAndOutlinedWithoutATextBox) {
    switchOn(PRODUCT_RADAR, {{7, 5}});
    switchOn(PRODUCT_ICING, {{7, 5}});
    drawFrame();
    const TileState& tile = TileStateTable::at(7, 5);
    EXPECT_TRUE(tile.missing);
    EXPECT_EQ(tile.missingCount, 2);
    EXPECT_EQ(tile.productCount, 2);
    EXPECT_EQ(tile.missingProducts, (std::vector<int>{0, 3}));  // "Radar" and "Icing FCST" in source order
    // Radar has no data here, so the tile counts as missing and not as uncovered. Only one of the
    // two fills applies.
    EXPECT_FALSE(tile.noRadarCoverage);
    EXPECT_TRUE(nearRgb(at(22.0, 27.0), {0, 0, 0, 255}));
    // With both products missing, the black fill stands alone and no names are listed.
    EXPECT_EQ(boxOver(7, 5), nullptr);
    // Its outline: the top row of pixels of the tile is tinted, the row below is black.
    EXPECT_FALSE(nearRgb(at(39.9, 40.0), {0, 0, 0, 255}));
}

TEST_F(LayerTileCoverageTest, OnlyIcingMissingNamesItAndAsksToCheckTheSettings) {
    // Radar has data throughout the view, so tile 7, 5 lacks just one of its two products. That is
    // the case in which a text box appears.
    switchOn(PRODUCT_RADAR);
    switchOn(PRODUCT_ICING, {{7, 5}});
    drawFrame();
    const TileState& tile = TileStateTable::at(7, 5);
    EXPECT_TRUE(tile.missing);
    EXPECT_EQ(tile.missingCount, 1);
    const TileTextBox* box = boxOver(7, 5);
    ASSERT_NE(box, nullptr);
    const auto& lines = box->getLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Missing data: ");
    EXPECT_EQ(lines[1].text, "Check Wx Settings");
    EXPECT_EQ(lines[2].text, "   Icing FCST");
    EXPECT_FALSE(lines[1].large);
    // Screen y grows upwards here, so a smaller value is lower.
    EXPECT_LT(lines[1].y, lines[0].y);  // below the label
    // The name shares the label's line: the label ends at the box centre and the name starts
    // there. The hint is listed between them but sits on the line below.
    EXPECT_FLOAT_EQ(lines[2].y, lines[0].y);
    EXPECT_FLOAT_EQ(lines[2].x, box->getCentreX());                       // the name starts at the centre
    EXPECT_LT(lines[0].x, box->getCentreX());                             // the label ends there
    EXPECT_EQ(lines[0].color, GuiColors::dlsAmber);
    EXPECT_EQ(lines[1].color, MapColors::tileCoverageInfo);
    // Every other tile has no box with text.
    for (const TileTextBox& other : top->getLastBoxes()) {
        if (&other != box) {
            EXPECT_TRUE(other.getLines().empty());
        }
    }
}

TEST_F(LayerTileCoverageTest, OnlyATileTheDownloadAsksForCanMissData) {
    switchOn(PRODUCT_ICING, {{6, 5}, {7, 5}});
    for (LayerTileInfoBase* layer : std::vector<LayerTileInfoBase*>{radarFill, bottom, top}) {
        // All three layers get the same list because they share one table. The middle entry is no
        // tile name and must not disturb the ones around it.
        layer->setRequestedTiles([](std::vector<std::string>& tiles) { tiles = {"25-7", "not a tile", "29-7"}; });
    }
    drawFrame();
    const TileState& asked = TileStateTable::at(7, 5);
    EXPECT_TRUE(asked.missing);
    EXPECT_TRUE(nearRgb(at(22.0, 27.0), {0, 0, 0, 255}));
    // Not asked for: the icing is not missing there, so neither fill nor outline nor text box.
    const TileState& other = TileStateTable::at(6, 5);
    EXPECT_FALSE(other.missing);
    // The count still includes the absent product, while the missing flag and the product list
    // stay empty because the tile was not asked for. Read the flag, not the count, to tell whether
    // a tile misses data.
    EXPECT_EQ(other.missingCount, 1);
    EXPECT_TRUE(other.missingProducts.empty());
    EXPECT_TRUE(nearRgb(at(30.0, 10.0), background));
    EXPECT_TRUE(nearRgb(at(39.9, 10.0), background));
    EXPECT_TRUE(boxOver(6, 5) == nullptr || boxOver(6, 5)->getLines().empty());
    // Where the product has data the tile is whole, asked for or not.
    EXPECT_FALSE(TileStateTable::at(6, 6).missing);
    EXPECT_TRUE(nearRgb(at(45.0, 10.0), background));
}

TEST_F(LayerTileCoverageTest, WithNoProductOnNothingIsDrawnButTheGridWhenAsked) {
    // No product is switched on, so the product counts stay 0 and none of the probed points
    // differs from the background.
    drawFrame();
    for (const auto& [column, row] : VIEW_TILES) {
        EXPECT_EQ(TileStateTable::at(column, row).productCount, 0);
    }
    EXPECT_TRUE(top->getLastBoxes().empty());
    for (const auto& probe : std::vector<std::pair<double, double>>{{45, 0}, {45, 30}, {22, 27}, {40, 24}, {20, 39}}) {
        EXPECT_TRUE(nearRgb(at(probe.first, probe.second), background)) << probe.first << " " << probe.second;
    }
    top->setShowAllTileEdges(true);
    drawFrame();
    // The edge between rows 5 and 6, on one of the two pixel rows at 40 N.
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(40.0, 39.0, x, y);
    // The edge lies on the boundary between two pixel rows, so rounding may put it in either one.
    // One coloured row is enough.
    EXPECT_TRUE(!nearRgb(pixel(static_cast<int>(x), static_cast<int>(y)), background) ||
                !nearRgb(pixel(static_cast<int>(x), static_cast<int>(y) - 1), background));
    // Showing the edges adds lines only; the inside of a tile stays unfilled.
    EXPECT_TRUE(nearRgb(at(45.0, 30.0), background));
}

TEST_F(LayerTileCoverageTest, ShowingAndMovingMarkTheTableForTheNextDraw) {
    drawFrame();
    EXPECT_FALSE(TileStateTable::isDirty());
    bottom->setVisible(false);
    EXPECT_FALSE(TileStateTable::isDirty());  // hiding needs no new states
    bottom->setVisible(true);
    EXPECT_TRUE(TileStateTable::isDirty());
    drawFrame();
    // Each action runs on a clean table, as the frame drawn after the previous one has cleared the
    // mark. An action that failed to mark it would therefore be noticed.
    for (const auto& mark : std::vector<std::function<void()>>{
             [this] { top->reloadData(); }, [this] { top->onMoveStart(); }, [this] { top->setZoom(3.3); },
             [this] { top->invalidate(0, 256, 256, 0); }}) {
        mark();
        EXPECT_TRUE(TileStateTable::isDirty());
        drawFrame();
        EXPECT_FALSE(TileStateTable::isDirty());
    }
}

// One layout case. NaN in an expected edge means that edge is not checked; with NaN in both, the
// box must stay centred on the tile.
struct PlacementCase {
    const char* label;
    double screenY;
    double halfHeight;
    float expectedBottom;  // NaN: check the top instead
    float expectedTop;
};

TEST_F(LayerTileCoverageTest, ATextBoxNearTheBottomStaysSixtyPixelsAboveItUnlessThatLeavesTheTile) {
    kivtest::FakeProduct& icing = switchOn(PRODUCT_ICING);
    static_cast<void>(icing);
    const auto sources = top->getProductSources();
    const MapViewport viewport{0, 256, 0, 256};
    // The box is 31 high. In the first case the tile spans -80 to 120, so the box can rise to 60
    // and ends at 91. In the second the tile ends at 70, so a bottom at 60 would overshoot and the
    // top is held at 70. In the third the box spans 112.5 to 143.5, already above the margin.
    const std::vector<PlacementCase> cases = {
        {"tile reaching far up", 20.0, 100.0, 60.0f, NAN},
        {"tile top below the margin", -30.0, 100.0, NAN, 70.0f},
        {"middle of the view", 128.0, 100.0, NAN, NAN},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.label);
        TileState tile;
        tile.screenX = 128.0;
        tile.screenY = c.screenY;
        tile.halfWidth = 200.0;
        tile.halfHeight = c.halfHeight;
        tile.missing = true;
        tile.missingProducts = {3};
        tile.missingCount = 1;
        tile.productCount = 2;
        TileTextBox box(17.0f, 14.0f);
        box.layout(tile, sources, viewport, 1.0);
        // One line of 17 for the label with the name, and one of 14 for the hint.
        EXPECT_FLOAT_EQ(box.getHeight(), 17.0f + 14.0f);
        const float bottomEdge = box.getCentreY() - box.getHeight() / 2.0f;
        const float topEdge = box.getCentreY() + box.getHeight() / 2.0f;
        if (!std::isnan(c.expectedBottom)) {
            EXPECT_FLOAT_EQ(bottomEdge, c.expectedBottom);
        }
        if (!std::isnan(c.expectedTop)) {
            EXPECT_FLOAT_EQ(topEdge, c.expectedTop);
        }
        if (std::isnan(c.expectedBottom) && std::isnan(c.expectedTop)) {
            EXPECT_FLOAT_EQ(box.getCentreY(), 128.0f);
        }
        EXPECT_FLOAT_EQ(box.getCentreX(), 128.0f);
    }
    // At scale ratio 0.5 the margin doubles.
    TileState tile;
    // The margin becomes 60 / 0.5 = 120. The tile reaches up to 220, so the box, ending at 151,
    // still fits and the tile does not limit it.
    tile.screenX = 128.0;
    tile.screenY = 20.0;
    tile.halfWidth = 100.0;
    tile.halfHeight = 200.0;
    tile.missingProducts = {3};
    TileTextBox box(17.0f, 14.0f);
    box.layout(tile, sources, viewport, 0.5);
    EXPECT_FLOAT_EQ(box.getCentreY() - box.getHeight() / 2.0f, 120.0f);
}

TEST_F(LayerTileCoverageTest, ABoxStaysInsideTheViewportWithoutLeavingItsTile) {
    const auto sources = top->getProductSources();
    TileState tile;
    tile.screenX = 220.0;  // the tile reaches past the right edge of the view
    tile.screenY = 128.0;
    tile.halfWidth = 220.0;
    tile.halfHeight = 100.0;
    tile.missingProducts = {3, 0};
    TileTextBox box(17.0f, 14.0f);
    box.layout(tile, sources, MapViewport{0, 256, 0, 256}, 1.0);
    // The tile spans 0 to 440, so a box centred at 220 would run past the view. It is shifted left
    // until its right edge meets 256.
    EXPECT_FLOAT_EQ(box.getCentreX() + box.getWidth() / 2.0f, 256.0f);
    tile.halfWidth = 60.0;  // a box wider than its tile keeps to the tile's right edge, leaving the view
    box.layout(tile, sources, MapViewport{0, 256, 0, 256}, 1.0);
    // The tile now spans 160 to 280. Its right edge at 280 wins over the view's at 256.
    EXPECT_FLOAT_EQ(box.getCentreX() + box.getWidth() / 2.0f, 280.0f);
    EXPECT_FLOAT_EQ(box.getHeight(), 2.0f * 17.0f);  // two names: the check label shares the second line
    ASSERT_EQ(box.getLines().size(), 4u);
    EXPECT_EQ(box.getLines()[3].text, "   Radar");
    // The second name sits beside the hint instead of on a line of its own, which is why two names
    // need only two lines of 17.
    EXPECT_FLOAT_EQ(box.getLines()[3].y, box.getLines()[1].y);
}

TEST_F(LayerTileCoverageTest, ABoxAtTheLeftEdgeShowsAllOfItsTextAndClearsTheControls) {
    const auto sources = top->getProductSources();
    TileState tile;
    tile.screenX = 0.0;  // the tile's centre on the view's left edge
    tile.screenY = 128.0;
    tile.halfWidth = 300.0;
    tile.halfHeight = 100.0;
    tile.missingProducts = {0};  // "Radar": a name much shorter than "Missing data: "
    const MapViewport view{0, 512, 0, 256};
    TileTextBox box(17.0f, 14.0f);
    box.layout(tile, sources, view, 1.0);
    ASSERT_FALSE(box.getLines().empty());
    // The label lies left of the centre and the name right of it. With a name shorter than the
    // label, the box must still be wide enough on the left for the label, or the text would start
    // outside it.
    const float left = box.getCentreX() - box.getWidth() / 2.0f;
    for (const TileTextBox::Line& line : box.getLines()) {
        EXPECT_GE(line.x, left) << line.text;
        EXPECT_GE(line.x, 0.0f) << line.text;
    }
    // The map-centre button and the zoom control stand in the view's upper left corner.
    MapControlAreas controls;
    // The area covers x from 5 to 40 and y from 100 to 256. The box is around y = 128, so it would
    // overlap and has to start at 40 or further right.
    controls.add({5, 100, 40, 256});
    box.layout(tile, sources, view, 1.0, controls);
    EXPECT_GE(box.getCentreX() - box.getWidth() / 2.0f, 40.0f);
    EXPECT_GE(box.getLines().front().x, 40.0f);
}

}  // namespace
}  // namespace layertilecoveragetest
