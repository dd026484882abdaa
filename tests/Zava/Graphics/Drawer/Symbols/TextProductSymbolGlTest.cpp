/*
 * Exercises the map symbols that are placed by geographic position, alone and in groups, and the
 * text label, on a small headless target. Most cases set a position, read back the boxes computed
 * from it and compare them with sums around the target's centre (64, 64). Others draw and read
 * single pixels. Grouped symbols share a list of symbol pointers and a list of indices, and the
 * leader arranges the group by reordering the indices. A changed projection reaches a symbol
 * through updateLayout, and an area's outline must be marked dirty beforehand.
 */
#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/Symbols/AircraftSymbol.h"
#include "Zava/Graphics/Drawer/Symbols/Label.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Drawer/Symbols/SigmetSymbol.h"
#include "Zava/Graphics/Drawer/Symbols/TextProductSymbol.h"
#include "tests/Zava/Graphics/Drawer/Symbols/SymbolGlTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using kivtest::nearColor;
using Zava::TextProductSymbol;

// Holds one group at a time. The symbols are owned separately because the group calls work on raw
// pointers, which stay valid until the next makeGroup.
class TextProductSymbolGlTest : public SymbolGlTest {
protected:
    /// Symbols of the types at one place, the first the leader, grouped.
    void makeGroup(const std::vector<int>& types, const LatLon& where) {
        owned.clear();
        symbols.clear();
        indices.clear();
        for (const int type : types) {
            auto symbol = std::make_unique<TextProductSymbol>();
            symbol->setSymbolType(type);
            symbol->setGeoPosition(where);
            indices.push_back(static_cast<std::int32_t>(symbols.size()));
            symbols.push_back(symbol.get());
            owned.push_back(std::move(symbol));
        }
        // The leader is the first symbol created, whatever its type. It reorders the indices but
        // leaves the symbol list as it is, so symbols[0] remains the leader afterwards.
        symbols[0]->placeGroup(where, &indices, &symbols);
    }
    // Here k counts in the grouped order, through the indices, not in the order of creation.
    std::pair<double, double> centreOf(int k) const {
        const Bounds b = symbols[static_cast<std::size_t>(indices[static_cast<std::size_t>(k)])]->getBounds();
        return {(b.left + b.right) / 2, (b.bottom + b.top) / 2};
    }
    std::vector<std::unique_ptr<TextProductSymbol>> owned;
    TextProductSymbol::Symbols symbols;
    TextProductSymbol::Indices indices;
};

TEST_F(TextProductSymbolGlTest, SingleSymbolFollowsItsPositionWithAnInclusiveHitBox) {
    TextProductSymbol symbol;
    symbol.setSymbolType(8);
    const int w = symbol.getPixelWidth();
    ASSERT_GT(w, 0);
    symbol.setGeoPosition(LatLon(10, 20));
    const Bounds box = symbol.getScreenBox();
    // The screen box is relative to the symbol's position and drawn at half size: a picture 40
    // pixels wide would reach from -10 to 10.
    EXPECT_DOUBLE_EQ(box.right, w * 0.5 / 2);
    EXPECT_DOUBLE_EQ(box.left, -box.right);
    // Longitude 20 gives x = 64 + 20 and latitude 10 gives y = 64 + 10.
    EXPECT_EQ(symbol.getScreenPosition(), std::make_pair(84.0, 74.0));
    const Bounds hit = symbol.getHitBox();
    EXPECT_DOUBLE_EQ(hit.left, 84 + box.left);
    EXPECT_TRUE(symbol.hitTest(hit.left, hit.top));
    EXPECT_TRUE(symbol.hitTest(hit.right, hit.bottom));
    EXPECT_FALSE(symbol.hitTest(hit.right + 0.01, hit.bottom));
    EXPECT_EQ(symbol.getBounds(), hit);  // the symbol itself is centred on its position

    // The map centre moves to latitude 5, so y becomes 64 + 10 - 5 = 69. The geographic position
    // is not set again; updateLayout alone recomputes the screen position.
    projection.setCentre(5, 0);
    symbol.updateLayout();
    EXPECT_EQ(symbol.getScreenPosition(), std::make_pair(84.0, 69.0));
    EXPECT_TRUE(symbol.usesHitBox());
    // The half width is rounded to the nearest integer, with halves going up: 11.5 becomes 12.
    EXPECT_EQ(symbol.getHalfHitWidth(), static_cast<int>(box.right + 0.5));
}

TEST_F(TextProductSymbolGlTest, GroupLayouts) {
    const LatLon where(0, 0);  // screen (64, 64)
    // Two types of different groups stand side by side. Each centre is half a symbol width from
    // the shared place, so the hit box reaches a whole width to either side.
    makeGroup({8, 100}, where);
    const double r = symbols[0]->getScreenBox().right;
    const double t = symbols[0]->getScreenBox().top;
    EXPECT_EQ(symbols[0]->getGroupCount(), 2);
    EXPECT_EQ(centreOf(0), std::make_pair(64 - r, 64.0));
    EXPECT_EQ(centreOf(1), std::make_pair(64 + r, 64.0));
    EXPECT_DOUBLE_EQ(symbols[0]->getHitBox().left, 64 - 2 * r);
    EXPECT_DOUBLE_EQ(symbols[0]->getHitBox().right, 64 + 2 * r);

    makeGroup({8, 102, 200}, where);
    ASSERT_EQ(symbols[0]->getGroupCount(), 3);
    std::vector<int> leftToRight;
    for (int k = 0; k < 3; ++k) {
        leftToRight.push_back(symbols[static_cast<std::size_t>(indices[static_cast<std::size_t>(k)])]->getSymbolType());
        // Three symbols form a row with centres one full width (2r) apart: 64 - 2r, 64 and 64 +
        // 2r. The outer edge is another r further, at 64 + 3r.
        EXPECT_EQ(centreOf(k), std::make_pair(64 + (k - 1) * 2 * r, 64.0));
    }
    // The row follows the reordered indices, so the leader of type 8 stands at the right end.
    EXPECT_EQ(leftToRight, (std::vector<int>{200, 102, 8}));
    EXPECT_DOUBLE_EQ(symbols[0]->getHitBox().right, 64 + 3 * r);

    // Four symbols form two rows of two. Screen y grows upwards, so the first two indices take the
    // upper row at 64 + t.
    makeGroup({1, 2, 3, 4}, where);
    EXPECT_EQ(centreOf(0), std::make_pair(64 - r, 64 + t));
    EXPECT_EQ(centreOf(1), std::make_pair(64 + r, 64 + t));
    EXPECT_EQ(centreOf(2), std::make_pair(64 - r, 64 - t));
    EXPECT_EQ(centreOf(3), std::make_pair(64 + r, 64 - t));
    // Bounds are written as left, right, bottom, top. Vertically the box adds r, not t, to the row
    // centres.
    EXPECT_EQ(symbols[0]->getHitBox(), (Bounds{64 - 2 * r, 64 + 2 * r, 64 - t - r, 64 + t + r}));

    makeGroup({1, 2, 3, 4, 5}, where);
    EXPECT_EQ(symbols[0]->getGroupCount(), 5);
    // From five representatives on view, the first four no longer spread out but share the place
    // itself, while the hit box keeps the size it has for four.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(centreOf(k), std::make_pair(64.0, 64.0));
    }
    EXPECT_EQ(symbols[0]->getHitBox(), (Bounds{64 - 2 * r, 64 + 2 * r, 64 - t - r, 64 + t + r}));

    // Selecting through the leader reaches each member of the group, not just the representatives.
    symbols[0]->setGroupSelected(true, indices, symbols);
    for (const auto* symbol : symbols) {
        EXPECT_TRUE(symbol->isSelected());
    }
}

TEST_F(TextProductSymbolGlTest, FramesAreDrawnOnlyWhileShown) {
    TextProductSymbol symbol;
    symbol.setSymbolType(4);
    symbol.setGeoPosition(LatLon(0, 0));
    symbol.setSelected(true);
    symbol.setFrameShown(false);
    // A symbol outside a group is drawn with null lists. Although it is selected, the hidden frame
    // leaves the target transparent.
    symbol.drawGroupFrames(nullptr, nullptr);
    EXPECT_EQ(pixel(64, 64)[3], 0);
    symbol.setFrameShown(true);
    symbol.drawGroupFrames(nullptr, nullptr);
    EXPECT_GT(pixel(64, 64)[3], 0);
    state->usePlainTextureShader();
    symbol.drawGroup(nullptr, nullptr);
    // The copy carries over hit box and selection without a new position or layout being set.
    std::unique_ptr<TextProductSymbol> copy = symbol.clone();
    EXPECT_EQ(copy->getHitBox(), symbol.getHitBox());
    EXPECT_TRUE(copy->isSelected());
}

class SigmetSymbolGlTest : public SymbolGlTest {};

TEST_F(SigmetSymbolGlTest, ClosedAreaPutsTheSymbolInsideOpenLineAtItsBoxCentre) {
    Zava::SigmetSymbol closed;
    // The last point repeats the first, which makes this a closed area, and the symbol goes to a
    // point inside it. LatLon takes latitude first, so the area is the triangle with corners (0,
    // 0), (10, 0) and (0, 10).
    closed.setArea(8, {LatLon(0, 0), LatLon(0, 10), LatLon(10, 0), LatLon(0, 0)});
    EXPECT_NEAR(closed.getPosition().latitude, 3.0, 0.51);
    EXPECT_NEAR(closed.getPosition().longitude, 3.0, 0.51);
    EXPECT_EQ(closed.getSymbolType(), 8);

    Zava::SigmetSymbol open;
    // Without the repeated point the same corners count as an open line, and the symbol takes the
    // centre of their box, (5, 5).
    open.setArea(8, {LatLon(0, 0), LatLon(0, 10), LatLon(10, 0)});
    EXPECT_DOUBLE_EQ(open.getPosition().latitude, 5.0);
    EXPECT_DOUBLE_EQ(open.getPosition().longitude, 5.0);
}

TEST_F(SigmetSymbolGlTest, AreaOverTheDateLineKeepsSmallOffsets) {
    Zava::SigmetSymbol symbol;
    symbol.setArea(8, {LatLon(0, 179), LatLon(0, -179), LatLon(2, -179), LatLon(2, 179), LatLon(0, 179)});
    // From 179 to -179 the area is 2 degrees wide, not 358. The offsets must be wrapped, or some
    // of them would come out near 358.
    for (const auto& [x, y] : symbol.getOffsets()) {
        EXPECT_LE(std::fabs(x), 2.0);
        EXPECT_LE(std::fabs(y), 2.0);
    }
    // The middle of the area is the date line, which can be written as 180 or -180. Wrapping the
    // difference makes both count as zero.
    EXPECT_NEAR(std::fabs(Zava::wrapLongitude(symbol.getPosition().longitude - 180)), 0.0, 0.21);
    EXPECT_NEAR(symbol.getPosition().latitude, 1.0, 0.11);
}

TEST_F(SigmetSymbolGlTest, OutlineLeavesWhenTheAreaGetsSmallerThanTheSymbol) {
    Zava::SigmetSymbol symbol;
    const std::vector<LatLon> square{LatLon(-20, -20), LatLon(-20, 20), LatLon(20, 20), LatLon(20, -20),
                                     LatLon(-20, -20)};
    symbol.setArea(8, square);
    EXPECT_FALSE(symbol.isOutlineHidden());
    EXPECT_FALSE(symbol.usesHitBox());
    // The square spans 40 degrees around the centre, at one pixel per degree: 64 - 20 = 44 to 64 +
    // 20 = 84.
    EXPECT_EQ(symbol.getOutlineBounds(), (Bounds{44, 84, 44, 84}));

    // At 10 degrees per pixel the 40 degree square shrinks to 4 pixels, smaller than the symbol.
    projection.setDegreesPerPixel(10);
    symbol.updateLayout();
    EXPECT_FALSE(symbol.isOutlineHidden());  // re-evaluated only when marked
    symbol.markOutlineDirty();
    symbol.updateLayout();
    EXPECT_TRUE(symbol.isOutlineHidden());
    // With its outline hidden the area is hit through the symbol's box, whereas a visible outline
    // turns the box off.
    EXPECT_TRUE(symbol.usesHitBox());

    projection.setDegreesPerPixel(1);
    symbol.markOutlineDirty();
    symbol.updateLayout();
    EXPECT_FALSE(symbol.isOutlineHidden());
}

// Reports list a rectangle by its four corners; the drawing closes it.
TEST_F(SigmetSymbolGlTest, AnAreaWhoseLastPointIsNotItsFirstIsDrawnClosed) {
    for (const bool repeated : {false, true}) {
        SCOPED_TRACE(repeated ? "first point repeated" : "four corners only");
        std::vector<LatLon> corners{LatLon(-20, -20), LatLon(-20, 20), LatLon(20, 20), LatLon(20, -20)};
        if (repeated) {
            corners.push_back(corners.front());
        }
        Zava::SigmetSymbol symbol;
        symbol.setArea(8, corners);
        symbol.setLineWidth(2.0);
        // The target is cleared for each round, so lines from the first round can't satisfy the
        // checks of the second.
        glClear(GL_COLOR_BUFFER_BIT);
        state->usePlainColorShader();
        symbol.drawOutline();
        // Each side's white line, within a pixel of where the side lies.
        const auto whiteNear = [this](int x, int y, int dx, int dy) {
            // Samples three pixels across the line, in direction (dx, dy), because rasterising may
            // put the line a pixel to either side.
            for (int step = -1; step <= 1; ++step) {
                if (nearColor(pixel(x + step * dx, y + step * dy), {255, 255, 255, 255}, 40)) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(whiteNear(44, 64, 1, 0)) << "west side";
        EXPECT_TRUE(whiteNear(84, 64, 1, 0)) << "east side";
        EXPECT_TRUE(whiteNear(64, 44, 0, 1)) << "one of north and south";
        EXPECT_TRUE(whiteNear(64, 84, 0, 1)) << "the other";
        EXPECT_EQ(pixel(64, 64)[3], 0);
    }
}

TEST_F(SigmetSymbolGlTest, OutlineDrawsOverItsHaloInTheSelectionColour) {
    Zava::SigmetSymbol symbol;
    symbol.setArea(8, {LatLon(-20, -20), LatLon(-20, 20), LatLon(20, 20), LatLon(20, -20), LatLon(-20, -20)});
    symbol.setLineWidth(2.0);
    state->usePlainColorShader();
    symbol.drawOutline();
    EXPECT_TRUE(nearColor(pixel(44, 64), {255, 255, 255, 255}, 40));
    EXPECT_TRUE(nearColor(pixel(42, 64), {0, 0, 0, 255}, 40));
    symbol.setSelected(true);
    // The target isn't cleared in between, so the selection colour has to cover the white line
    // drawn before.
    symbol.drawOutline();
    EXPECT_TRUE(nearColor(pixel(44, 64), {0, 191, 255, 255}, 40));
    EXPECT_EQ(pixel(64, 64)[3], 0);  // the outline is not filled

    projection.setDegreesPerPixel(10);
    symbol.markOutlineDirty();
    symbol.updateLayout();
    glClear(GL_COLOR_BUFFER_BIT);
    symbol.drawOutline();
    // At this scale the west side would lie at 64 - 2 = 62. Nothing is drawn there because the
    // outline is hidden.
    EXPECT_EQ(pixel(62, 64)[3], 0);
}

class AircraftSymbolGlTest : public SymbolGlTest {
protected:
    int lineHeight(const Zava::AircraftSymbol& symbol) const { return symbol.getLabelStyle().getLineHeight(); }
};

TEST_F(AircraftSymbolGlTest, SingleAircraftListSitsRightAlignedUnderTheIcon) {
    Zava::AircraftSymbol symbol("A1", true);
    symbol.setLabel("DLH123", "");
    symbol.setCurrent(true, "A1");
    symbol.setSelected(true, "A1");
    symbol.setGeoPosition(LatLon(0, 0));
    EXPECT_EQ(symbol.getIconSize(), 46);
    EXPECT_DOUBLE_EQ(symbol.getWidth(), 46);
    const Bounds hit = symbol.getHitBox();
    const Bounds list = symbol.getListBox();
    // The list hangs directly below the hit box, flush with its right edge, and is one line high
    // for one aircraft.
    EXPECT_DOUBLE_EQ(list.right, hit.right);
    EXPECT_DOUBLE_EQ(list.top, hit.bottom);
    EXPECT_DOUBLE_EQ(list.top - list.bottom, lineHeight(symbol));
    EXPECT_DOUBLE_EQ(symbol.getListWidth(),
                     symbol.getLabelStyle().getTextWidth("DLH123") + 2 * symbol.getSpacing());
    // Comparing addresses shows that the palette entry itself is returned. The entry is both
    // current and selected here, and the current colour wins.
    EXPECT_EQ(&Zava::AircraftSymbol::entryColour(symbol.getEntries().at("A1")), &GuiColors::currentFlight);

    symbol.setState(3, "");
    symbol.setGeoPosition(LatLon(0, 0));
    // A state icon widens the row by its own size and one more spacing, making three spacings
    // instead of two.
    EXPECT_DOUBLE_EQ(symbol.getListWidth(), symbol.getLabelStyle().getTextWidth("DLH123") + 3 * symbol.getSpacing() +
                                                symbol.getStateIconSize());

    // A label for a key not yet listed adds a second entry, which starts with state 0 and does not
    // take over state 3.
    symbol.setLabel("x", "NEW");
    EXPECT_EQ(symbol.getEntries().size(), 2u);
    EXPECT_EQ(symbol.getEntries().at("NEW").state, 0);
}

TEST_F(AircraftSymbolGlTest, MergedSymbolReportsTheClickedRow) {
    Zava::AircraftSymbol a("A", true);
    Zava::AircraftSymbol b("B", false);
    a.setLabel("FIRST", "");
    b.setLabel("SECOND", "");
    a.setGeoPosition(LatLon(0, 0));
    b.setGeoPosition(LatLon(0, 0));
    TextProductSymbol::Indices indices{0, 1};
    const TextProductSymbol::Symbols symbols{&a, &b};
    // Grouping copies the other aircraft's entry into the leader, so a lists both keys and answers
    // clicks for both.
    a.placeGroup(LatLon(0, 0), &indices, &symbols);
    ASSERT_EQ(a.getEntries().size(), 2u);
    std::vector<std::string> clicks;
    a.setClickHandler([&clicks](const std::string& key) { clicks.push_back(key); });

    const Bounds rowB = a.getEntries().at("B").rowBox;
    const Bounds list = a.getListBox();
    EXPECT_DOUBLE_EQ(a.getEntries().at("A").rowBox.top, list.top);
    // hitTest does more than answer: on a hit it calls the click handler with the row's key.
    // Asking twice would therefore report two clicks; the three misses below report none.
    EXPECT_TRUE(a.hitTest((rowB.left + rowB.right) / 2, (rowB.bottom + rowB.top) / 2));
    EXPECT_FALSE(a.hitTest(64, 64));  // the merged icon itself
    // Rows exclude their edges, unlike the inclusive hit box of a single text product symbol.
    EXPECT_FALSE(a.hitTest(list.left, (rowB.bottom + rowB.top) / 2));  // edges do not count
    EXPECT_FALSE(a.hitTest((rowB.left + rowB.right) / 2, list.bottom));
    EXPECT_EQ(clicks, std::vector<std::string>{"B"});
}

TEST_F(AircraftSymbolGlTest, SingleIconClickAndTintedDrawing) {
    Zava::AircraftSymbol symbol("A1", true);
    symbol.setLabel("KIV1", "");
    symbol.setCurrent(true, "");
    symbol.setState(1, "");
    symbol.setGeoPosition(LatLon(0, 0));
    std::string clicked;
    symbol.setClickHandler([&clicked](const std::string& key) { clicked = key; });
    // Without merging, the icon itself is clickable and reports the symbol's own key.
    EXPECT_TRUE(symbol.hitTest(64, 64));
    EXPECT_EQ(clicked, "A1");

    state->usePlainTextureShader();
    symbol.drawGroup(nullptr, nullptr);
    // Colours from the palette: the current flight's tint, and the row background
    // blended (mode 1) over the transparent target.
    const auto byte = [](float component) { return static_cast<int>(std::lround(component * 255.0f)); };
    const Color& tint = GuiColors::currentFlight;
    EXPECT_TRUE(nearColor(pixel(64, 64), {byte(tint.r), byte(tint.g), byte(tint.b), 255}, 8));
    const Bounds list = symbol.getListBox();
    const int rowMiddle = static_cast<int>((list.bottom + list.top) / 2);
    const Color& row = GuiColors::fixedWindowBackground;
    // Blending multiplies the source by its alpha, the alpha channel included. Over a transparent
    // target, a background with alpha 0.8 ends with its colours times 0.8 and an alpha of 0.64.
    EXPECT_TRUE(nearColor(pixel(static_cast<int>(list.left) + 1, rowMiddle),
                          {byte(row.r * row.a), byte(row.g * row.a), byte(row.b * row.a), byte(row.a * row.a)}, 4));
    const Bounds icon = symbol.getEntries().at("A1").stateIcon.getBounds();
    // The state icon sits at the right end of the row, one spacing in from the edge.
    EXPECT_DOUBLE_EQ(icon.right, list.right - symbol.getSpacing());
    EXPECT_GT(pixel(static_cast<int>((icon.left + icon.right) / 2), static_cast<int>((icon.bottom + icon.top) / 2))[3],
              0);
}

class LabelGlTest : public SymbolGlTest {};

TEST_F(LabelGlTest, StandardColourGetsTheOutlinedTexture) {
    Color nearStandard = GuiColors::dlsText;
    // A difference of 0.0009 still counts as the standard colour. After the next step the total is
    // 0.0109, which no longer does.
    nearStandard.r -= 0.0009f;
    EXPECT_TRUE(Label(0, 0, "A", nullptr, nearStandard).isOutlined());
    nearStandard.r -= 0.01f;
    EXPECT_FALSE(Label(0, 0, "A", nullptr, nearStandard).isOutlined());
}

TEST_F(LabelGlTest, BoundsAreMeasuredAgainAfterEverySetter) {
    BitmapFont* font = getFontByPixels(14);
    Label plain;
    // Without font and text there is nothing to measure, so the bounds are all zero.
    EXPECT_EQ(plain.GetBounds(), Bounds{});
    plain.setFont(font);
    plain.setText("ABC");
    EXPECT_EQ(plain.GetBounds(), (Bounds{0, static_cast<double>(font->getTextWidth("ABC")), 0,
                                         static_cast<double>(font->getLineHeight())}));
    // The position is the lower left corner of the text, so the bounds move with it and keep their
    // size.
    plain.SetPosition(10, 20);
    const Bounds moved = plain.GetBounds();
    EXPECT_DOUBLE_EQ(moved.left, 10);
    EXPECT_DOUBLE_EQ(moved.bottom, 20);
    EXPECT_TRUE(plain.Contains(moved.right, moved.top));
    EXPECT_FALSE(plain.Contains(moved.right + 0.5, moved.top));
    EXPECT_GT(plain.GetWidth(), 0);
    EXPECT_EQ(plain.copyTextMember(), "ABC");
}

TEST_F(LabelGlTest, DrawingWithAndWithoutFont) {
    Label missing(5, 5, "X", nullptr, GuiColors::dlsText);
    // The message appears although the label is invisible, so the font is checked before
    // visibility.
    missing.setVisible(false);
    missing.Draw();
    EXPECT_TRUE(log.contains("Label::Draw() - font == nullptr"));
    EXPECT_EQ(missing.GetWidth(), 0);
    // The log is emptied so that the check below sees only what the second label writes.
    log.clear();

    Label label(10, 60, "HELLO", getFontByPixels(20), Color{1, 0, 0, 1});
    label.setVisible(false);
    label.Draw();
    EXPECT_FALSE(log.contains("Label::Draw()"));
    int lit = 0;
    // Counts clearly red, mostly opaque pixels around the text. The counter restarts on each call,
    // so the results before and after showing the label are independent.
    const auto count = [&] {
        lit = 0;
        for (int y = 55; y < 90; ++y) {
            for (int x = 5; x < 120; ++x) {
                const auto p = pixel(x, y);
                lit += p[3] > 128 && p[0] > 128 && p[1] < 60 ? 1 : 0;
            }
        }
        return lit;
    };
    EXPECT_EQ(count(), 0);
    label.setVisible(true);
    label.Draw();
    EXPECT_GT(count(), 20);
}

}  // namespace
