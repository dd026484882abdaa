/*
 * Checks the arithmetic of the layout helpers: a row places windows side by side, a stack places
 * them downwards, and stacked rows combine both. Each test adds windows to a layout, sets its size
 * or alignment, calls apply() with a start point and then reads positions and sizes back from the
 * windows. Positions go down into negative y. Alignment is 0 for left or top, 1 for centre and 2
 * for right or bottom, and a width or height that was not set leaves nothing to align or stretch
 * in.
 */
#include "Zava/Graphics/GUI/Components/LayoutRow.h"
#include "Zava/Graphics/GUI/Components/LayoutStack.h"
#include "Zava/Graphics/GUI/Components/LayoutStackedRows.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Gui::Point;
using Gui::Size;

/// Layouts place plain windows; windows need the fonts of a drawing context.
class LayoutTest : public kivtest::GuiTest {
protected:
    // Shared by all layouts of a test; each apply() overwrites the position left by the one
    // before.
    Gui::Window a, b, c, d;
};

TEST_F(LayoutTest, ARowAlignsFixedElementsInItsWidth) {
    struct Case {
        int alignment;
        std::vector<int> xs;
    };
    // Three elements of 100 with two gaps of 10 take 320 of the 400, which leaves 80 free: 0 goes
    // before the first at the left, 40 when centred and 80 at the right.
    const std::vector<Case> cases = {{0, {0, 110, 220}}, {1, {40, 150, 260}}, {2, {80, 190, 300}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.alignment);
        Gui::LayoutRow row(100, 30, 10);
        row.setWidth(400);
        row.setHorizontalAlignment(k.alignment);
        row.add(&a);
        row.add(&b);
        row.add(&c);
        row.apply(0, 0);
        EXPECT_EQ(a.getPosition(), (Point{k.xs[0], 0}));
        EXPECT_EQ(b.getPosition(), (Point{k.xs[1], 0}));
        EXPECT_EQ(c.getPosition(), (Point{k.xs[2], 0}));
        EXPECT_EQ(b.size(), (Size{100, 30}));
        EXPECT_TRUE(row.isApplied());
    }
}

TEST_F(LayoutTest, StretchingElementsShareTheFreeSpaceTheFirstTakingTheRounding) {
    Gui::LayoutRow row(20, 30, 0);
    row.setWidth(101);
    row.addStretchedWidth(&a);
    row.addStretchedWidth(&b);
    row.apply(0, 0);
    // Half of 101 is 50.5. The first share rounds up to 51 and the missing half is taken from the
    // second, so the sum stays 101.
    EXPECT_EQ(a.size(), (Size{51, 30}));
    EXPECT_EQ(b.size(), (Size{50, 30}));
    EXPECT_EQ(b.getPosition(), (Point{51, 0}));
}

TEST_F(LayoutTest, SharesAfterFixedElementsAndSpacingAddUpToTheWidth) {
    // 300 - 40 fixed - 3 gaps of 5 = 245 for three: 82, 81, 82 (the carry walks .67 each).
    Gui::LayoutRow row(20, 30, 5);
    row.setWidth(300);
    row.addStretchedWidth(&a);
    row.addWithWidth(&b, 40);
    row.addStretchedWidth(&c);
    row.addStretchedWidth(&d);
    row.apply(0, 0);
    EXPECT_EQ(a.width() + c.width() + d.width(), 245);
    EXPECT_EQ(a.width(), 82);
    EXPECT_EQ(c.width(), 81);
    EXPECT_EQ(d.width(), 82);
    // 82 + 5 + 40 + 5 + 81 + 5 + 82 = 300: the row ends exactly at its width, with no pixel lost
    // to rounding.
    EXPECT_EQ(d.getRightInParent(), 300);
}

TEST_F(LayoutTest, ARowWithoutWidthGivesStretchingElementsTheItemWidth) {
    Gui::LayoutRow row(70, 30, 4);
    row.addStretched(&a);
    row.add(&b);
    row.apply(0, 0);
    EXPECT_EQ(a.size(), (Size{70, 30}));  // height 0: the item height
    // The item width 70 and the gap of 4 put the next element at 74.
    EXPECT_EQ(b.getPosition(), (Point{74, 0}));
}

TEST_F(LayoutTest, ARowAlignsElementsVerticallyOnlyWhenItHasAHeight) {
    struct Case {
        int height;
        int alignment;
        int y;
    };
    // An element 20 high in a row 50 high: top 0, centre -15, bottom -30.
    const std::vector<Case> cases = {{50, 0, 0}, {50, 1, -15}, {50, 2, -30}, {0, 1, 0}, {0, 2, 0}};
    // A row height of 0 counts as not set, so centre and bottom both leave the element at the top.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.height << " " << k.alignment);
        Gui::LayoutRow row(10, 20, 0);
        row.setSize(100, k.height);
        row.setVerticalAlignment(k.alignment);
        row.add(&a);
        row.apply(0, 0);
        EXPECT_EQ(a.getPosition().y, k.y);
    }
}

TEST_F(LayoutTest, AStackPlacesDownwardsAndAlignsNarrowerFixedElements) {
    // The first two arguments shift the whole stack, so apply(10, 100) starts at (15, 95). The
    // rest are the item size and the spacing.
    Gui::LayoutStack stack(5, -5, 100, 20, 4);
    stack.setWidth(160);
    stack.setHorizontalAlignment(1);
    stack.add(&a);
    stack.addSized(&b, 160, 30);
    stack.addStretchedWidth(&c);  // no height-stretching element: keeps the item width, not aligned
    stack.apply(10, 100);
    // The element is 100 wide in 160, so centring adds (160 - 100) / 2 = 30.
    EXPECT_EQ(a.getPosition(), (Point{15 + 30, 95}));
    EXPECT_EQ(b.getPosition(), (Point{15, 95 - 24}));
    EXPECT_EQ(c.getPosition(), (Point{15, 95 - 24 - 34}));
    EXPECT_EQ(c.size(), (Size{100, 20}));

    Gui::LayoutStack right(100, 20, 0);
    right.setWidth(160);
    right.setHorizontalAlignment(2);
    right.add(&d);
    right.apply(0, 0);
    // Right alignment puts all the free width, 160 - 100 = 60, in front of the element.
    EXPECT_EQ(d.getPosition(), (Point{60, 0}));
}

TEST_F(LayoutTest, AStackWithHeightStretchesAlongAndAcross) {
    Gui::LayoutStack stack(100, 20, 10);
    stack.setSize(150, 200);
    stack.add(&a);
    stack.addStretched(&b);
    stack.addStretchedWidth(&c);
    stack.apply(0, 0);
    // c stretches across only, so it is fixed along: 200 - 2 x 20 fixed - 10 between
    // them - 10 before the stretching one = 140 for b.
    EXPECT_EQ(b.size(), (Size{150, 140}));
    EXPECT_EQ(c.size(), (Size{150, 20}));
    EXPECT_EQ(b.getPosition(), (Point{0, -30}));
    // 20 + 10 for the first, then 140 + 10 for the stretched one, make 180.
    EXPECT_EQ(c.getPosition(), (Point{0, -180}));
}

TEST_F(LayoutTest, ANestedRowIsAppliedAtTheStackCursor) {
    Gui::LayoutStack stack(200, 25, 5);
    Gui::LayoutRow row(40, 25, 3);
    row.add(&b);
    // The row gets no start point of its own; the stack supplies it when it reaches the row.
    row.add(&c);
    stack.add(&a);
    stack.addLayout(&row);
    stack.add(&d);
    stack.apply(10, -10);
    EXPECT_EQ(a.getPosition(), (Point{10, -10}));
    // One step down is the height 25 plus the gap 5, from -10 to -40. The row counts as one such
    // step, so the last window lands at -70.
    EXPECT_EQ(b.getPosition(), (Point{10, -40}));
    EXPECT_EQ(c.getPosition(), (Point{53, -40}));
    EXPECT_EQ(d.getPosition(), (Point{10, -70}));
    EXPECT_TRUE(row.isApplied());
}

TEST_F(LayoutTest, StackedRowsStartANewLineForEachRow) {
    Gui::LayoutStackedRows rows(50, 20, 5);
    rows.add(&a);
    rows.add(&b);
    rows.newRow();
    rows.addWithHeight(&c, 40);  // raises its row
    rows.newRow();
    rows.add(&d);
    rows.apply(0, 0);
    EXPECT_EQ(a.getPosition(), (Point{0, 0}));
    EXPECT_EQ(b.getPosition(), (Point{55, 0}));
    EXPECT_EQ(c.getPosition(), (Point{0, -25}));
    EXPECT_EQ(c.size(), (Size{50, 40}));
    // The second row starts at -25 and is 40 high because of its tallest element, so the third
    // starts at -25 - 40 - 5 = -70.
    EXPECT_EQ(d.getPosition(), (Point{0, -70}));

    rows.add(&a);  // applied: no current row any more
    EXPECT_EQ(a.getPosition(), (Point{0, 0}));
}

TEST_F(LayoutTest, AStretchedElementMakesItsRowStretchInTheStack) {
    Gui::LayoutStackedRows rows(50, 20, 0);
    rows.setSize(120, 100);
    rows.add(&a);
    rows.newRow();
    rows.add(&b);
    rows.addStretched(&c);
    rows.apply(0, 0);
    // The second row takes 100 - 20 = 80; in it c takes 120 - 50 of the width and
    // the row's height, and b is centred in the row's height.
    EXPECT_EQ(b.getPosition(), (Point{0, -20 - 30}));
    EXPECT_EQ(c.getPosition(), (Point{50, -20}));
    EXPECT_EQ(c.size(), (Size{70, 80}));
}

TEST_F(LayoutTest, CentredStackedRowsCentreEachRowOnce) {
    Gui::LayoutStackedRows rows(40, 20, 10);
    rows.setWidth(200);
    rows.setHorizontalAlignment(1);
    rows.add(&a);
    rows.add(&b);
    rows.newRow();
    rows.add(&c);
    rows.apply(0, 0);
    // (200 - 90) / 2 = 55, where 90 is two elements and a gap. The single element of the second
    // row is centred by itself, at (200 - 40) / 2 = 80.
    EXPECT_EQ(a.getPosition(), (Point{55, 0}));  // 90 wide in 200
    EXPECT_EQ(b.getPosition(), (Point{105, 0}));
    EXPECT_EQ(c.getPosition(), (Point{80, -30}));
}

/// Reaches the element list, as no adding operation makes an unknown size mode.
class RowWithRawElements : public Gui::LayoutRow {
public:
    RowWithRawElements() : LayoutRow(10, 10, 0) {}
    void addRaw(const Element& element) { mElements.push_back(element); }
};

TEST_F(LayoutTest, AnUnknownSizeModeFailsTheApply) {
    // One value above and one below the known modes, one for each direction.
    for (const auto& [stretchWidth, stretchHeight] : {std::pair{2, 0}, std::pair{0, -1}}) {
        RowWithRawElements row;
        Gui::Layout::Element element;
        element.window = &a;
        element.stretchWidth = stretchWidth;
        element.stretchHeight = stretchHeight;
        row.addRaw(element);
        try {
            row.apply(0, 0);
            // Reached only if apply() did not throw, which would otherwise let the test pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Not implemented.");
        }
        // A failed apply must not mark the row as done.
        EXPECT_FALSE(row.isApplied());
    }
}

TEST_F(LayoutTest, NullWindowsAddNothing) {
    Gui::LayoutRow row(10, 10, 5);
    row.add(nullptr);
    row.addLayout(nullptr);
    row.add(&a);
    row.apply(0, 0);
    // Null adds neither an element nor a gap: one empty slot would have moved the window to 10 + 5
    // = 15.
    EXPECT_EQ(a.getPosition(), (Point{0, 0}));
}

}  // namespace
