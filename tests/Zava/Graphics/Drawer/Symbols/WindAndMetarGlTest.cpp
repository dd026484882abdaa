/*
 * Tests the wind barb, the METAR symbol built from a circle, a barb and a label, and the batch
 * that draws many copies of one picture. Wind data selects a barb texture, an optional tint and an
 * optional crop; the METAR symbol derives its visible parts and texts from condition, cover and
 * wind. Its label is placed while bounds are queried or while drawing, so layout cases call
 * getBounds before reading the label's position. Drawing cases count pixels in regions where a
 * part must show.
 */
#include "Zava/Graphics/Drawer/BatchSymbol.h"
#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Drawer/Symbols/MetarSymbol.h"
#include "Zava/Graphics/Drawer/Symbols/WindBarb.h"
#include "tests/Zava/Graphics/Drawer/Symbols/SymbolGlTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kivtest::nearColor;

class WindBarbGlTest : public SymbolGlTest {};

TEST_F(WindBarbGlTest, SpeedPicksItsClassClamped) {
    Zava::WindBarb barb;
    const auto& table = Zava::WindBarb::barbTable();
    ASSERT_EQ(table.size(), 29u);
    struct Case {
        double speed;
        int classKnots;
    };
    // Speeds are rounded down to a multiple of 5 and clamped to 5 to 145: 2 gives 5, 7 gives 5,
    // 144 gives 140 and 300 gives 145.
    for (const Case c : {Case{2, 5}, Case{7, 5}, Case{50, 50}, Case{144, 140}, Case{145, 145}, Case{300, 145}}) {
        barb.setWind(c.speed, false, false);
        // The table starts at 5 knots, so 50 knots is entry 50 / 5 - 1 = 9 and 145 knots is the
        // last entry, 28.
        const auto& entry = table[static_cast<std::size_t>(c.classKnots / 5 - 1)];
        EXPECT_EQ(barb.getTexture(), entry.texture) << c.speed;
        EXPECT_EQ(barb.getPixelWidth(), entry.width) << c.speed;
        EXPECT_EQ(barb.getPixelHeight(), 55) << c.speed;
    }
    // Different textures at both ends show that the comparisons above can tell classes apart.
    EXPECT_NE(table[28].texture, table[0].texture);
}

TEST_F(WindBarbGlTest, TintBySpeedClass) {
    Zava::WindBarb barb;
    EXPECT_TRUE(barb.isTinted());
    struct Case {
        double speed;
        const Color* colour;
    };
    for (const Case c : {Case{49.9, &MapColors::wind0_50}, Case{50, &MapColors::wind50_100},
                         Case{99, &MapColors::wind50_100}, Case{100, &MapColors::wind100plus}}) {
        // The second argument asks for the tint by speed, the third for the cropped picture. The
        // limits 50 and 100 belong to the faster class.
        barb.setWind(c.speed, true, false);
        EXPECT_EQ(barb.getColor(), *c.colour) << c.speed;
    }
    barb.setColor(Color{0, 0, 1, 1});
    // Without the tint flag a colour set by hand survives a change of wind, even at a speed that
    // has a class colour.
    barb.setWind(120, false, false);
    EXPECT_EQ(barb.getColor(), (Color{0, 0, 1, 1}));
}

TEST_F(WindBarbGlTest, CroppedBarbShowsItsRangeAndKeepsTheProportions) {
    Zava::WindBarb barb;
    barb.setWind(100, false, true);
    EXPECT_DOUBLE_EQ(barb.getVStart(), 0.2);
    EXPECT_DOUBLE_EQ(barb.getVEnd(), 0.6);
    // Entries 1 and 5 of the texture coordinates hold the start and end of the visible range.
    EXPECT_FLOAT_EQ(barb.getTexCoords()[1], 0.2f);
    EXPECT_FLOAT_EQ(barb.getTexCoords()[5], 0.6f);
    barb.setAnchor(10, 100);
    EXPECT_DOUBLE_EQ(barb.getTop(), 100);
    // The range 0.2 to 0.6 shows 0.4 of the 55 pixel picture, so its height shrinks to 22 and the
    // bottom lies at 78. Keeping the full height would stretch the barb.
    EXPECT_NEAR(barb.getBottom(), 100 - 55 * 0.4, 1e-9);
    barb.setWind(95, false, true);
    EXPECT_DOUBLE_EQ(barb.getVEnd(), 0.8);
    // Turning cropping off restores the full range from 0 to 1, with nothing left over from the
    // previous wind.
    barb.setWind(95, false, false);
    EXPECT_DOUBLE_EQ(barb.getVStart(), 0.0);
    EXPECT_FLOAT_EQ(barb.getTexCoords()[5], 1.0f);
}

TEST_F(WindBarbGlTest, StaffBaseStandsOnTheAnchor) {
    Zava::WindBarb barb;
    barb.setWind(50, false, false);
    barb.setAnchor(40, 100);
    barb.setRotation(0);
    const double w = barb.getWidth();
    const double h = barb.getHeight();
    const Matrix4 m = barb.transformOf(Matrix4());
    // Elements 12 and 13 are the x and y translation in OpenGL's column order. With a height of 55
    // and a margin of 10 percent, the picture spanning 45 to 100 moves up 49.5 to start at 94.5;
    // adding the 5.5 margin puts the staff's base at the anchor, y = 100.
    EXPECT_NEAR(m[12], -w * Zava::WindBarb::marginXPercent() / 100, 1e-4);
    EXPECT_NEAR(m[13], h - h * Zava::WindBarb::marginYPercent() / 100, 1e-4);
    EXPECT_GT(Zava::WindBarb::marginXPercent(), 0.0f);
}

TEST_F(WindBarbGlTest, DrawsTintedPixelsInsideItsBox) {
    Zava::WindBarb barb;
    barb.setWind(50, false, false);
    barb.setAnchor(40, 100);
    barb.setColor(Color{1, 0, 0, 1});
    barb.useShader();
    barb.draw();
    // Without rotation or offset no transform is set: the quad lies where its edges say.
    const Bounds box = barb.getBounds();
    int red = 0;
    int other = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const auto p = pixel(x, y);
            if (p[3] > 128) {
                // The box is widened by one on the left and bottom because a pixel's index is its
                // lower edge: a quad starting at 39.6 touches pixel 39.
                const bool inBox = x >= box.left - 1 && x <= box.right && y >= box.bottom - 1 && y <= box.top;
                (inBox && p[0] > 128 && p[1] < 40 && p[2] < 40 ? red : other) += 1;
            }
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_EQ(other, 0);
}

class MetarSymbolGlTest : public SymbolGlTest {};

TEST_F(MetarSymbolGlTest, DataGivesWindPartialLabelAndTint) {
    struct Case {
        int condition, cover;
        double speed, direction;
        bool special;
        bool wind, partial, tinted;
        std::string label;
        std::string image;
    };
    // A speed of 2 counts as calm: no barb, yet the report is complete. A direction of -1 at speed
    // 15 makes it partial. With condition 3, cover 5 and no wind there is no data at all, which is
    // not partial either. SPECIAL replaces PARTIAL as the label while the partial flag stays set,
    // and a cover of 7 falls back to the picture for no data.
    const std::vector<Case> cases = {
        {0, 2, 2, 270, false, false, false, true, "", "metarCircle_scattered.png"},
        {0, 2, 15, -1, false, false, true, true, "PARTIAL", "metarCircle_scattered.png"},
        {0, 2, 15, -1, true, false, true, true, "SPECIAL", "metarCircle_scattered.png"},
        {3, 5, -1, -1, false, false, false, false, "", "arptNoData.png"},
        {3, 1, -1, -1, false, false, true, false, "PARTIAL", "metarCircle_few.png"},
        {3, 1, 10, 40, false, true, true, false, "PARTIAL", "metarCircle_few.png"},
        {1, 4, 20, 90, false, true, false, true, "", "metarCircle_overcast.png"},
        {1, 7, 20, 90, false, true, true, true, "PARTIAL", "arptNoData.png"},
    };
    for (const Case& c : cases) {
        Zava::MetarSymbol symbol;
        symbol.setData(c.condition, c.cover, c.speed, c.direction, c.special);
        const std::string what = std::to_string(c.condition) + "/" + std::to_string(c.cover) + "/" +
                                 std::to_string(c.speed) + "/" + std::to_string(c.direction);
        EXPECT_EQ(symbol.hasWindShown(), c.wind) << what;
        EXPECT_EQ(symbol.isPartial(), c.partial) << what;
        EXPECT_EQ(symbol.getCircle().isTinted(), c.tinted) << what;
        EXPECT_EQ(symbol.getLabel(), c.label) << what;
        EXPECT_EQ(symbol.getCircle().getTexture(), SymbolManager::instance().getSymbol(c.image).texture) << what;
    }
    Zava::MetarSymbol ifr;
    ifr.setData(1, 4, 20, 90, false);
    EXPECT_EQ(ifr.getConditionColour(), MapColors::metarIFR);
    // The barb takes the colour of the condition, not one chosen by wind speed.
    EXPECT_EQ(ifr.getBarb().getColor(), MapColors::metarIFR);
}

TEST_F(MetarSymbolGlTest, AirportFieldsAndMetarFields) {
    Zava::MetarSymbol symbol;
    // The wind text holds the direction before the slash and the speed after it.
    symbol.setFromAirportInfo({"IMC", "Broken", "270 / 15", false});
    EXPECT_EQ(symbol.getCondition(), 1);
    EXPECT_EQ(symbol.getCover(), 3);
    EXPECT_DOUBLE_EQ(symbol.getWindDirection(), 270);
    EXPECT_DOUBLE_EQ(symbol.getWindSpeed(), 15);
    EXPECT_TRUE(symbol.hasWindShown());

    // An unknown cover becomes 5 and an unknown wind speed -1. The condition is still known, so
    // the report counts as partial and not as empty.
    symbol.setFromAirportInfo({"VMC", "NA", "NA", false});
    EXPECT_EQ(symbol.getCover(), 5);
    EXPECT_DOUBLE_EQ(symbol.getWindSpeed(), -1);
    EXPECT_TRUE(symbol.isPartial());

    symbol.setFromMetarInfo({"LIMC", "Few", 12, 180, true});
    EXPECT_EQ(symbol.getCondition(), 2);
    EXPECT_EQ(symbol.getLabel(), "SPECIAL");
    symbol.resetNoData();
    EXPECT_EQ(symbol.getLabel(), "");
    EXPECT_FALSE(symbol.isPartial());
}

TEST_F(MetarSymbolGlTest, LabelBelowOnlyMovesForSpecialReports) {
    Zava::MetarSymbol symbol;
    symbol.setData(0, 1, 10, -1, false);
    // The result tells whether the label moved. It is false for an ordinary report, and false for
    // a special one whose label is already below, where it starts.
    EXPECT_FALSE(symbol.setLabelBelow(false));
    symbol.setData(0, 1, 10, -1, true);
    EXPECT_FALSE(symbol.setLabelBelow(true));
    EXPECT_TRUE(symbol.setLabelBelow(false));
}

TEST_F(MetarSymbolGlTest, BoundsHoldTheRotatedBarb) {
    Zava::MetarSymbol symbol;
    // A direction of 360 turns the barb upwards and 90 turns it to the right, so it extends the
    // top or the right of the bounds. The factor 0.9 allows for the picture's margins.
    symbol.setData(0, 4, 30, 360, false);
    symbol.setPosition(64, 64);
    const Bounds circle = symbol.getCircle().getBounds();
    const double barbHeight = symbol.getBarb().getHeight();
    Bounds b = symbol.getBounds();
    EXPECT_GT(b.top, circle.top + barbHeight * 0.9);
    EXPECT_DOUBLE_EQ(b.bottom, circle.bottom);

    symbol.setData(0, 4, 30, 90, false);
    symbol.setPosition(64, 64);
    b = symbol.getBounds();
    EXPECT_GT(b.right, circle.right + barbHeight * 0.9);
    EXPECT_LT(b.top, circle.top + barbHeight * 0.5);
    EXPECT_TRUE(symbol.contains(b.right, b.top));
    EXPECT_FALSE(symbol.contains(b.right + 0.01, b.top));
}

TEST_F(MetarSymbolGlTest, LabelClearsADownwardBarbAndSitsUnderTheCircleOtherwise) {
    Zava::MetarSymbol symbol;
    const double th = symbol.getLabelFont()->getLineHeight();
    ASSERT_GT(th, 0);
    symbol.setData(0, 4, 30, 360, true);
    symbol.setPosition(64, 64);
    const Bounds circle = symbol.getCircle().getBounds();
    const double cy = (circle.bottom + circle.top) / 2;
    // The result is dropped on purpose: the call places the label, whose position is read next.
    symbol.getBounds();
    // The label position is its lower edge. With a circle 32 high and a line height of 14, it lies
    // 32 + 7 = 39 below the circle's centre.
    EXPECT_DOUBLE_EQ(symbol.getLabelPosition().second, cy - (circle.top - circle.bottom) - th / 2);

    symbol.setData(0, 4, 30, 180, true);
    symbol.setPosition(64, 64);
    const Bounds b = symbol.getBounds();
    const double labelY = symbol.getLabelPosition().second;
    // A direction of 180 sends the barb down into the label's place, so the label moves below its
    // tip and becomes the bottom of the bounds.
    EXPECT_LT(labelY + th / 2, circle.bottom - symbol.getBarb().getHeight() * 0.9);
    EXPECT_DOUBLE_EQ(b.bottom, labelY);

    // At exactly 90 degrees the label clears the whole box on either side.
    symbol.setData(0, 4, 30, 90, true);
    symbol.setPosition(64, 64);
    // Measures the same symbol without a label, since the label would enlarge the very box it is
    // placed by.
    const double fullHeight = [&] {
        Zava::MetarSymbol plain;
        plain.setData(0, 4, 30, 90, false);
        plain.setPosition(64, 64);
        const Bounds p = plain.getBounds();
        return p.top - p.bottom;
    }();
    symbol.getBounds();
    EXPECT_DOUBLE_EQ(symbol.getLabelPosition().second, cy - fullHeight - th / 2);
    ASSERT_TRUE(symbol.setLabelBelow(false));
    const Bounds above = symbol.getBounds();
    // The label's middle lies one box height above the circle's centre. Its lower edge is
    // therefore th / 2 below that height and its top th / 2 above.
    EXPECT_DOUBLE_EQ(symbol.getLabelPosition().second, cy + fullHeight - th / 2);
    EXPECT_DOUBLE_EQ(above.top, cy + fullHeight + th / 2);
}

TEST_F(MetarSymbolGlTest, DrawsTheTintedCircleBarbAndLabel) {
    Zava::MetarSymbol symbol;
    symbol.setData(0, 4, 30, 360, true);
    symbol.setPosition(64, 40);
    state->usePlainTextureShader();
    symbol.draw(true);  // the label follows the move without a bounds query
    // Tinted in the map colour of visual conditions.
    const Color& vfr = MapColors::metarVFR;
    const auto byte = [](float component) { return static_cast<int>(component * 255.0f + 0.5f); };
    EXPECT_TRUE(nearColor(pixel(64, 40), {byte(vfr.r), byte(vfr.g), byte(vfr.b), 255}, 4));
    int above = 0;
    for (int y = 52; y < 110; ++y) {
        for (int x = 54; x < 90; ++x) {
            above += pixel(x, y)[3] > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(above, 10);  // the barb stands on the circle
    int label = 0;
    const int labelY = static_cast<int>(symbol.getLabelPosition().second);
    // Scans one line height upwards from the label's lower edge, across the full width of the
    // target.
    for (int y = labelY; y < labelY + symbol.getLabelFont()->getLineHeight(); ++y) {
        for (int x = 0; x < 128; ++x) {
            label += pixel(x, y)[3] > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(label, 10);
}

class BatchSymbolGlTest : public SymbolGlTest {};

TEST_F(BatchSymbolGlTest, OneDrawForAllCopiesAndScaleForLaterQuads) {
    Zava::BatchSymbol batch;
    batch.SetSymbol("metarCircle_overcast.png");
    EXPECT_DOUBLE_EQ(batch.GetScaledWidth(), 32);
    batch.SetSymbols({{30, 30}, {90, 90}});
    // The scale applies to quads added from now on; the two already in the batch keep their size.
    batch.SetScale(0.5);
    batch.AddSymbol(90, 30);
    const auto& v = batch.getVertices();
    // Three quads of six vertices with two coordinates each make 36 values, so the third quad
    // starts at 24. The first two x values of a quad differ by its width: 32 at full size and 16
    // at half.
    ASSERT_EQ(v.size(), 36u);
    EXPECT_FLOAT_EQ(v[2] - v[0], 32);
    EXPECT_FLOAT_EQ(v[26] - v[24], 16);
    batch.useShader();
    const auto calls = state->getStatistics().drawCalls;
    batch.Draw();
    // All copies must go out in a single draw call, however many quads the batch holds.
    EXPECT_LE(state->getStatistics().drawCalls - calls, 1u);
    for (const auto& [x, y] : {std::pair{30, 30}, std::pair{90, 90}, std::pair{90, 30}}) {
        EXPECT_TRUE(nearColor(pixel(x, y), {255, 255, 255, 255})) << x << "," << y;
    }
    // None of the three quads reaches this corner, so it stays transparent.
    EXPECT_EQ(pixel(30, 90)[3], 0);
}

}  // namespace
