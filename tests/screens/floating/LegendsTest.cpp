/*
 * Puts map legends through a window manager and checks them in three ways: by their layout
 * numbers, by their highlight state and by the pixels they leave in the target. A test sets a
 * value on a legend, hands one or more legends to showInColumn, and then reads rows back through
 * markedRows, swatchOf and the two expect helpers. Those helpers derive screen positions from the
 * legend's own getters, so they need a legend that has been laid out, placed and drawn. Row
 * numbers start at 0. Some swatches are compared with a named colour directly, others with that
 * colour blended over the background found beside the swatch.
 */
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/floating/legends/CatLegend.h"
#include "screens/floating/legends/CbNowcastLegend.h"
#include "screens/floating/legends/CbTopsLegend.h"
#include "screens/floating/legends/ConRadIconLegend.h"
#include "screens/floating/legends/ConRadRadarLegend.h"
#include "screens/floating/legends/ConRadTurbLegend.h"
#include "screens/floating/legends/GpsLegend.h"
#include "screens/floating/legends/IcingLegend.h"
#include "screens/floating/legends/LightningLegend.h"
#include "screens/floating/legends/RadarLegend.h"
#include "screens/floating/legends/SatelliteLegend.h"
#include "screens/floating/legends/WindLegend.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"
#include "weather/records/WxProductCatalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace legendstest {
namespace {

// Compares red, green and blue only; the pixel's alpha is ignored. Each float channel is scaled to
// 0..255 and rounded, so 0.5 becomes 127.5 + 0.5 and is cut to 128. The tolerance is inclusive:
// with 2, a channel expected at 128 passes from 126 to 130.
bool nearRgb(const std::array<std::uint8_t, 4>& pixel, const Color& colour, int tolerance) {
    const auto byte = [](float channel) { return static_cast<int>(channel * 255.0f + 0.5f); };
    const int expected[3] = {byte(colour.r), byte(colour.g), byte(colour.b)};
    for (int c = 0; c < 3; ++c) {
        if (std::abs(pixel[static_cast<std::size_t>(c)] - expected[c]) > tolerance) {
            return false;
        }
    }
    return true;
}

// Holds the window manager and the helpers that turn a legend's geometry into pixel positions. In
// these coordinates y grows upward, so going down the column means subtracting.
class LegendsTest : public kivtest::GuiTest {
protected:
    LegendsTest() : GuiTest(220, 480) {}

    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
    }
    void TearDown() override {
        // The children are detached and the manager is released before the base class tears down,
        // the reverse of the order in SetUp.
        manager->removeAllChildren();
        manager.reset();
        GuiTest::TearDown();
    }

    /// Draws the legends one under the other from the upper left corner.
    void showInColumn(const std::vector<Gui::LegendSubWindow*>& legends) {
        // The position given to a legend is its upper left corner. On the 480-pixel target,
        // legends of height 100 and 80 are placed at y 480 and 380, and a third one would start at
        // 300.
        int y = targetHeight();
        for (Gui::LegendSubWindow* legend : legends) {
            manager->addChild(legend);
            // The layout has to be done before height() is read below, because the position of the
            // next legend depends on it.
            legend->layoutIfDirty();
            legend->setPosition(0, y);
            y -= legend->height();
        }
        // The pixel helpers read what these frames leave in the target. A highlight changed
        // afterwards reaches them only through another call, which is why the radar test passes
        // the same legend again for each value.
        drawFrame(*manager);
        drawFrame(*manager);
    }

    /// The rows whose label carries the highlight marker (a disc in "dlsBlue" left of the label column).
    std::vector<int> markedRows(const Gui::LegendSubWindow& legend, int rows) {
        std::vector<int> marked;
        for (int row = 0; row < rows; ++row) {
            // rowY counts from the legend's top and gives the row's lower edge, from which the
            // scan goes upward by one row height.
            const int bottom = legend.top() + legend.rowY(row);
            bool found = false;
            for (int y = bottom; y < bottom + legend.getRowHeight() && !found; ++y) {
                // One pixel within 10 of the marker colour per channel is enough, and the found
                // flag ends both loops at the first hit. The scan stops at the end of the label
                // column, so the colour of a swatch cannot be taken for a mark.
                for (int x = legend.left(); x < legend.left() + legend.getLabelColumn() && !found; ++x) {
                    found = nearRgb(pixel(x, y), GuiColors::dlsBlue, 10);
                }
            }
            if (found) {
                marked.push_back(row);
            }
        }
        return marked;
    }

    /// The colour in the middle of a colour row's swatch.
    std::array<std::uint8_t, 4> swatchOf(const Gui::LegendSubWindow& legend, int row) {
        const int left = legend.left() + legend.getLabelColumn() + legend.getMargin();
        const int right = legend.right() - legend.getBorder() - legend.getMargin();
        const int bottom = legend.top() + legend.rowY(row);
        // The row gap is taken off because the swatch fills only the lower part of its row. With a
        // row height of 20 and a gap of 2, the sample lies 9 pixels above the row's lower edge.
        return pixel((left + right) / 2, bottom + (legend.getRowHeight() - legend.getRowGap()) / 2);
    }

    /// Each swatch from `firstRow` on shows its colour laid over the legend's background.
    void expectSwatchesOverBackground(const Gui::LegendSubWindow& legend, int firstRow,
                                      const std::vector<const Color*>& colours) {
        for (std::size_t k = 0; k < colours.size(); ++k) {
            const int row = firstRow + static_cast<int>(k);
            SCOPED_TRACE(row);
            const Color& level = *colours[k];
            // At alpha 0 the expected value would equal the background, and a swatch that was
            // never drawn would pass.
            ASSERT_GT(level.a, 0.0f);
            const int y = legend.top() + legend.rowY(row) + (legend.getRowHeight() - legend.getRowGap()) / 2;
            // The background is read in the middle of the margin between label column and swatch,
            // at the same height as the swatch sample, so that it is the shade beneath this very
            // row.
            const std::array<std::uint8_t, 4> background =
                pixel(legend.left() + legend.getLabelColumn() + legend.getMargin() / 2, y);
            const std::array<std::uint8_t, 4> swatch = swatchOf(legend, row);
            const float channels[3] = {level.r, level.g, level.b};
            for (int c = 0; c < 3; ++c) {
                const float under = background[static_cast<std::size_t>(c)];
                // Linear blending by alpha: a background of 40 under a channel of 1.0 at alpha 0.5
                // gives 40 + (255 - 40) * 0.5 = 147.5. The pixel may be off by up to 8.
                const float expected = under + (channels[c] * 255.0f - under) * level.a;
                EXPECT_NEAR(swatch[static_cast<std::size_t>(c)], expected, 8.0) << "channel " << c;
            }
        }
    }

    /// The inner part of an image row's swatch is one colour: no hatching, no symbol.
    void expectPlainSwatch(const Gui::LegendSubWindow& legend, int row) {
        const int left = legend.left() + legend.getLabelColumn() + legend.getMargin();
        const int right = legend.right() - legend.getBorder() - legend.getMargin();
        const int bottom = legend.top() + legend.rowY(row);
        const int height = legend.getRowHeight() - legend.getRowGap();
        const std::array<std::uint8_t, 4> middle = swatchOf(legend, row);
        // Only the middle half in each direction is compared, which keeps the swatch's edges out.
        // With a height of 16 the rows at offsets 4 to 11 are read.
        for (int y = bottom + height / 4; y < bottom + height * 3 / 4; ++y) {
            for (int x = left + (right - left) / 4; x < right - (right - left) / 4; ++x) {
                const std::array<std::uint8_t, 4> p = pixel(x, y);
                for (int c = 0; c < 3; ++c) {
                    // ASSERT leaves this helper at the first deviating pixel instead of reporting
                    // one failure per pixel. The calling test still goes on.
                    ASSERT_NEAR(p[static_cast<std::size_t>(c)], middle[static_cast<std::size_t>(c)], 2)
                        << "at " << x << ", " << y;
                }
            }
        }
    }

    // The legends added to it are local variables of the tests, so it must not own or delete them.
    std::unique_ptr<Gui::WindowManager> manager;
};

// Ties each height to the row count through the legend's own getters, so that no pixel size is
// written down here. The radar legend, for example, must be 4 row heights plus margin and border,
// less getContentTop().
TEST_F(LegendsTest, EachLegendHasItsClassNameTitleAndRowCount) {
    Gui::RadarLegend radar;
    Gui::SatelliteLegend satellite;
    Gui::LightningLegend lightning;
    Gui::ConRadIconLegend conradIcon;
    Gui::ConRadRadarLegend conradRadar;
    Gui::ConRadTurbLegend conradTurb;
    Gui::WindLegend wind;
    Gui::CbTopsLegend cbTops;
    Gui::CatLegend cat;
    Gui::IcingLegend icing;
    Gui::CbNowcastLegend nowcast;
    Gui::GpsLegend gps;
    struct Case {
        Gui::LegendSubWindow* legend;
        const char* name;
        int rows;
    };
    const Case cases[] = {{&radar, "RadarLegend", 4},
                          {&satellite, "SatelliteLegend", 6},
                          {&lightning, "LightningLegend", 1},
                          {&conradIcon, "ConRadIconLegend", 2},
                          {&conradRadar, "ConRadRadarLegend", 4},
                          {&conradTurb, "ConRadTurbLegend", 4},
                          {&wind, "WindLegend", 6},
                          {&cbTops, "CbTopsLegend", 3},
                          {&cat, "CatLegend", 4},
                          {&icing, "IcingLegend", 1},
                          {&nowcast, "CbNowcastLegend", 5},
                          {&gps, "GpsLegend", 1}};
    for (const Case& c : cases) {
        manager->addChild(c.legend);
        c.legend->layoutIfDirty();
        EXPECT_EQ(c.legend->className(), c.name);
        EXPECT_EQ(c.legend->getRowsHeight(), c.rows * c.legend->getRowHeight()) << c.name;
        EXPECT_EQ(c.legend->height(), c.rows * c.legend->getRowHeight() + c.legend->getMargin() -
                                          c.legend->getContentTop() + c.legend->getBorder())
            << c.name;
        // A swatch is as high as its row less the gap, so a gap of at least one pixel keeps
        // neighbouring swatches apart.
        EXPECT_GE(c.legend->getRowGap(), 1);
    }
    // Titles are checked by their width: the radar legend's must be wider than an empty one, and
    // the turbulence legend's must be as wide as that of a window titled with the display name of
    // product group 3 followed by " Turb".
    EXPECT_GT(radar.titleWidth(), Gui::FixedWindow("").titleWidth());
    EXPECT_EQ(conradTurb.titleWidth(),
              Gui::FixedWindow(WxProductCatalogue::getGroupDisplayName(3) + " Turb").titleWidth());
}

TEST_F(LegendsTest, TheRadarValueHighlightsItsRowAndNoValueHighlightsNone) {
    Gui::RadarLegend radar;
    struct Case {
        int value;
        std::vector<int> rows;
    };
    // One legend goes through all the values, so 0 and 4, coming after 63, also show that an
    // earlier mark disappears. Value 1 marks row 0, 3 marks row 2 and 63 marks row 3.
    for (const Case& c : {Case{1, {0}}, Case{3, {2}}, Case{63, {3}}, Case{0, {}}, Case{4, {}}}) {
        radar.setHighlight(c.value);
        showInColumn({&radar});
        EXPECT_EQ(markedRows(radar, 4), c.rows) << c.value;
    }
}

TEST_F(LegendsTest, WindSpeedsHighlightTheirClassWithoutWrappingPastAByte) {
    Gui::WindLegend wind;
    struct Case {
        int knots;
        int highlight;
    };
    // Both sides of each class limit are tried: 50 is still class 1 and 51 is class 2, 100 is
    // class 2 and 101 is class 3. Cut to a byte, 256 would become 0 and 300 would become 44, and
    // both would land in class 1.
    for (const Case& c :
         {Case{0, 1}, Case{50, 1}, Case{51, 2}, Case{100, 2}, Case{101, 3}, Case{256, 3}, Case{300, 3}}) {
        wind.setHighlight(c.knots);
        EXPECT_EQ(wind.getHighlight(), c.highlight) << c.knots;
    }
    wind.setHighlight(300);
    showInColumn({&wind});
    // The three speed classes take rows 3 to 5, so class 3 marks row 5.
    EXPECT_EQ(markedRows(wind, 6), std::vector<int>{5});
}

TEST_F(LegendsTest, NowcastShowsNotAvailableWithoutBoundaryAndConRadMarksBothPredictions) {
    Gui::CbNowcastLegend nowcast;
    // A false flag gives "N/A", and so does a negative level under a true flag. The last call
    // leaves the legend in state 2, which the row check further down relies on.
    nowcast.setNowcastState(false, 3, 0);
    EXPECT_EQ(nowcast.upperBoundaryText(), "N/A");
    nowcast.setNowcastState(true, 2, -5);
    EXPECT_EQ(nowcast.upperBoundaryText(), "N/A");
    nowcast.setNowcastState(true, 2, 350);
    EXPECT_EQ(nowcast.upperBoundaryText(), "FL350");

    Gui::ConRadIconLegend conrad;
    conrad.setHighlight(3);
    Gui::IcingLegend icing;
    showInColumn({&nowcast, &conrad, &icing});
    // Row 1 is marked together with the row of the state: state 2 adds row 2 here, while state 3
    // adds row 3 in the column test at the end.
    EXPECT_EQ(markedRows(nowcast, 5), (std::vector<int>{1, 2}));
    EXPECT_EQ(markedRows(conrad, 2), (std::vector<int>{0, 1}));
    // The single icing row carries its mark without any call to setHighlight.
    EXPECT_EQ(markedRows(icing, 1), std::vector<int>{0});
}

TEST_F(LegendsTest, SwatchesShowTheirNamedColours) {
    Gui::SatelliteLegend satellite;
    Gui::LightningLegend lightning;
    Gui::ConRadRadarLegend conrad;
    showInColumn({&satellite, &lightning, &conrad});
    // Listed in row order, since the loop uses the row number as the index. These colours are
    // expected as they are, without the background blended in.
    const Color* satelliteColours[] = {&MapColors::satellite210_250, &MapColors::satellite260_300,
                                       &MapColors::satellite310_350, &MapColors::satellite360_400,
                                       &MapColors::satellite410_450, &MapColors::satellite450plus};
    for (int row = 0; row < 6; ++row) {
        EXPECT_TRUE(nearRgb(swatchOf(satellite, row), *satelliteColours[row], 2)) << row;
    }
    EXPECT_TRUE(nearRgb(swatchOf(conrad, 0), NamedColors::green, 2));
    EXPECT_TRUE(nearRgb(swatchOf(conrad, 1), NamedColors::yellow, 2));
    EXPECT_TRUE(nearRgb(swatchOf(conrad, 2), NamedColors::red, 2));
    EXPECT_TRUE(markedRows(satellite, 6).empty());
}

// The map lays the Cb-tops colours over what lies beneath; the legend's swatches over its background.
TEST_F(LegendsTest, CbTopsSwatchesShowTheMapsCbTopsColours) {
    Gui::CbTopsLegend legend;
    showInColumn({&legend});
    // The first swatch is in row 0, so the three colours cover all three rows of this legend.
    expectSwatchesOverBackground(legend, 0,
                                 {&MapColors::cbTops210_300, &MapColors::cbTops310_400, &MapColors::cbTops410plus});
}

// The map paints CAT and ConRad turbulence in the turbulence orange at the alpha of each level: a crew reading
// "Low" beside a swatch sees the colour the map shows there.
TEST_F(LegendsTest, TurbulenceSwatchesShowTheMapsTurbulenceColours) {
    Gui::CatLegend cat;
    Gui::ConRadTurbLegend conrad;
    showInColumn({&cat, &conrad});
    // Ordered from low to high. Both legends are checked from row 1 on, so low belongs to row 1
    // and high to row 3.
    const std::vector<const Color*> levels = {&MapColors::clearAirTurbLow, &MapColors::clearAirTurbMedium,
                                              &MapColors::clearAirTurbHigh};
    {
        SCOPED_TRACE("CAT");
        expectSwatchesOverBackground(cat, 1, levels);
    }
    {
        SCOPED_TRACE("ConRad turbulence");
        expectSwatchesOverBackground(conrad, 1, levels);
    }
}

// The map paints icing in its translucent blue and lays a plain dark shade where no radar network reaches: the
// legend's pictures show those colours, over the legend's background as the map lays them over what lies beneath.
TEST_F(LegendsTest, IcingAndNoCoverageSwatchesShowTheMapsColours) {
    Gui::IcingLegend icing;
    Gui::RadarLegend radar;
    Gui::ConRadRadarLegend conrad;
    showInColumn({&icing, &radar, &conrad});
    {
        SCOPED_TRACE("icing");
        expectSwatchesOverBackground(icing, 0, {&MapColors::icingTranslucent});
    }
    {
        SCOPED_TRACE("radar");
        expectSwatchesOverBackground(radar, 3, {&MapColors::radarNoCoverage});
        // The blend check reads only the swatch's centre pixel; this one covers the area around
        // it, where a pattern would show.
        expectPlainSwatch(radar, 3);
    }
    {
        SCOPED_TRACE("ConRad radar");
        expectSwatchesOverBackground(conrad, 3, {&MapColors::radarNoCoverage});
        expectPlainSwatch(conrad, 3);
    }
}

TEST_F(LegendsTest, RendersAColumnOfLegendsEachWithAHighlightedRow) {
    Gui::RadarLegend radar;
    radar.setHighlight(2);
    Gui::WindLegend wind;
    wind.setHighlight(75);
    Gui::IcingLegend icing;
    Gui::CbNowcastLegend nowcast;
    nowcast.setNowcastState(true, 3, 0);
    showInColumn({&radar, &wind, &icing, &nowcast});
    // Rows 1 of the radar and 4 of the wind legend are highlighted, yet their swatches must keep
    // their colours, since the marker belongs to the label column.
    EXPECT_TRUE(nearRgb(swatchOf(radar, 0), NamedColors::green, 2));
    EXPECT_TRUE(nearRgb(swatchOf(radar, 1), NamedColors::yellow, 2));
    EXPECT_TRUE(nearRgb(swatchOf(radar, 2), NamedColors::red, 2));
    EXPECT_TRUE(nearRgb(swatchOf(wind, 3), MapColors::wind0_50, 2));
    EXPECT_TRUE(nearRgb(swatchOf(wind, 4), MapColors::wind50_100, 2));
    EXPECT_TRUE(nearRgb(swatchOf(wind, 5), MapColors::wind100plus, 2));
    EXPECT_TRUE(nearRgb(swatchOf(nowcast, 2), MapColors::nowcastDeveloping, 2));
    EXPECT_TRUE(nearRgb(swatchOf(nowcast, 3), MapColors::nowcastMature, 2));
    // These rows follow from the values set above: radar value 2 gives row 1, 75 knots is class 2
    // and gives row 4, and nowcast state 3 gives row 3 beside row 1.
    EXPECT_EQ(markedRows(radar, 4), std::vector<int>{1});
    EXPECT_EQ(markedRows(wind, 6), std::vector<int>{4});
    EXPECT_EQ(markedRows(nowcast, 5), (std::vector<int>{1, 3}));
    kivtest::expectRendering(target(), "legends-column", {4, 0.002});
}

}  // namespace
}  // namespace legendstest
