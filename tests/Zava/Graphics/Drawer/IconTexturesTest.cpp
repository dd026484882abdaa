/*
 * Draws icons and wind barbs into an in-memory Canvas and probes single pixels, so no OpenGL
 * context is needed. Each icon case lists pixels that must be covered and pixels that must stay
 * transparent. The wind barb tests check how a speed is split into pennants and barbs and where
 * these sit along the staff.
 */
#include "Zava/Graphics/Drawer/Canvas.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/WindBarbTexture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Coordinates are canvas pixels for the given size, so changing a size means choosing new points.
struct IconCase {
    icons::Kind kind;
    int size;
    std::vector<std::pair<int, int>> covered;
    std::vector<std::pair<int, int>> empty;
};

// The alpha value is the fourth component of a pixel.
int alpha(const Canvas& canvas, int x, int y) {
    return canvas.pixel(x, y)[3];
}

TEST(IconTexturesTest, IconsCoverTheirShapesInWhiteOnTransparent) {
    // PathArrow and PathNotch list the same three pixels with the roles swapped, as one shape
    // fills what the other leaves open. In the WideChevron case x = 12 is still on the canvas,
    // because size 10 gives a width of 13.
    const std::vector<IconCase> cases = {
        {icons::Square, 8, {{0, 0}, {3, 4}, {6, 6}}, {}},
        {icons::Minus, 11, {{1, 5}, {9, 5}}, {{5, 2}, {5, 8}}},
        {icons::Plus, 11, {{1, 5}, {5, 1}, {5, 9}}, {{2, 2}, {8, 8}}},
        {icons::RightTriangle, 11, {{1, 5}, {4, 5}}, {{9, 1}, {9, 9}}},
        {icons::CheckMark, 21, {{8, 14}, {12, 10}}, {{2, 2}, {10, 18}}},
        {icons::Cross, 21, {{10, 10}, {7, 7}, {13, 7}}, {{1, 1}, {10, 3}}},
        {icons::WideChevron, 10, {{6, 2}, {6, 8}, {2, 8}}, {{0, 0}, {12, 0}}},
        {icons::Chevron, 21, {{10, 6}, {3, 12}}, {{10, 14}, {1, 1}}},
        {icons::UpArrow, 31, {{15, 3}, {15, 25}}, {{3, 20}, {27, 20}}},
        {icons::PathArrow, 20, {{1, 9}}, {{5, 1}, {5, 18}}},
        {icons::PathNotch, 20, {{5, 1}, {5, 18}}, {{1, 9}}},
        {icons::AircraftFrame, 50, {{0, 0}, {49, 49}, {24, 20}, {20, 26}}, {{24, 2}, {5, 24}}},
    };
    for (const auto& c : cases) {
        // The width can differ from the size, so it has to come from canvasWidth.
        Canvas canvas(icons::canvasWidth(c.kind, c.size), c.size, NamedColors::transparent);
        icons::draw(c.kind, c.size, canvas);
        for (const auto& [x, y] : c.covered) {
            // The threshold leaves room for partly covered edge pixels, while the empty points
            // must be exactly 0.
            EXPECT_GT(alpha(canvas, x, y), 200) << "kind " << c.kind << " at " << x << "," << y;
            EXPECT_EQ(canvas.pixel(x, y)[0], 255) << "kind " << c.kind;
        }
        for (const auto& [x, y] : c.empty) {
            EXPECT_EQ(alpha(canvas, x, y), 0) << "kind " << c.kind << " at " << x << "," << y;
        }
    }
}

TEST(IconTexturesTest, NarrowAndWideIconsHaveTheirOwnWidths) {
    EXPECT_EQ(icons::canvasWidth(icons::WideChevron, 10), 13);
    EXPECT_EQ(icons::canvasWidth(icons::NarrowChevron, 10), 3);
    EXPECT_EQ(icons::canvasWidth(icons::PathNotch, 10), 3);
    EXPECT_EQ(icons::canvasWidth(icons::Chevron, 10), 10);
}

TEST(WindBarbTest, SixtyFiveKnotsIsOnePennantOneBarbAndAHalfBarb) {
    ASSERT_EQ(windbarb::canvasWidth(50.0f), 23);
    ASSERT_EQ(windbarb::canvasHeight(50.0f), 58);
    Canvas canvas(23, 58, NamedColors::transparent);
    // 65 splits into 50 + 10 + 5: one pennant, one full barb and one half barb.
    windbarb::draw(65, 50.0f, canvas);
    EXPECT_GT(alpha(canvas, 4, 40), 200);    // staff
    EXPECT_GT(alpha(canvas, 6, 6), 200);     // pennant
    // Halfway along the full barb, x = 11.5 gives y = 14; halfway along the half barb, x = 8.5
    // gives y = 21.
    EXPECT_GT(alpha(canvas, 11, 14), 100);   // full barb (4, 19)-(19, 9)
    EXPECT_GT(alpha(canvas, 8, 21), 100);    // half barb (4, 24)-(13, 18)
    EXPECT_EQ(alpha(canvas, 16, 22), 0);     // the half barb stops short
    EXPECT_EQ(alpha(canvas, 15, 40), 0);
}

TEST(WindBarbTest, HundredKnotsIsTwoPennantsAndNoBarb) {
    Canvas canvas(23, 58, NamedColors::transparent);
    windbarb::draw(100, 50.0f, canvas);
    // Row 16 belongs to the second pennant, since 100 is 50 + 50 with nothing left for barbs.
    EXPECT_GT(alpha(canvas, 6, 16), 200);
    for (int y = 27; y < 54; ++y) {
        // Starts at column 8 to stay clear of the staff, which runs through column 4.
        for (int x = 8; x < 23; ++x) {
            ASSERT_EQ(alpha(canvas, x, y), 0) << x << "," << y;
        }
    }
}

TEST(WindBarbTest, FiveKnotsStaffStartsOneSpacingDownWithASingleBarb) {
    Canvas canvas(23, 58, NamedColors::transparent);
    windbarb::draw(5, 50.0f, canvas);
    // Row 8 of the staff column is empty here, whereas at higher speeds the drawing begins further
    // up.
    EXPECT_EQ(alpha(canvas, 4, 8), 0);
    EXPECT_GT(alpha(canvas, 4, 30), 200);
    // At x = 11.5 the line has come down to y = 21.5, hence row 21. This single barb reaches x =
    // 19, further than the half barb that ends at 13 above.
    EXPECT_GT(alpha(canvas, 11, 21), 100);  // barb (4, 24)-(19, 19)
}

}  // namespace
