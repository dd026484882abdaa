/*
 * Checks the base window class and the two event types through their public calls, mostly without
 * comparing pixels. Windows are created on the stack or in a unique_ptr and hung into a parent or
 * a manager by raw pointer, so lifetimes are part of what is checked: a destructor has to clear
 * parent links, child lists and the focus. Coordinates grow upward and a window's position is its
 * top left corner, so children lie at negative y inside their parent. Absolute bounds and layouts
 * come from a draw, which is why many tests draw a frame before they look at results.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/KeyEvent.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/display/DisplayScale.h"
#include "tests/Zava/Graphics/GUI/Components/RecordingWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class WindowTest : public kivtest::GuiTest {};

// Gives the child names in list order, which runs from the bottom of the stack to the top. The
// order tests compare this whole list, so a duplicate or a lost child shows up as well as a wrong
// place.
std::vector<std::string> namesOf(const Gui::WindowCollection& collection) {
    std::vector<std::string> names;
    for (const Gui::Window* child : collection.children()) {
        names.push_back(child->className());
    }
    return names;
}

TEST(PointerEventTest, ModifierMasks) {
    struct Case {
        bool ctrl;
        bool shift;
        bool alt;
        int mask;
    };
    // Alt counts 1, Ctrl 2 and Shift 4, and the mask is their sum: Ctrl with Alt gives 3, all
    // three give 7.
    for (const Case& c : {Case{false, false, false, 0}, Case{true, false, false, 2}, Case{false, true, false, 4},
                          Case{false, false, true, 1}, Case{true, true, true, 7}, Case{true, false, true, 3}}) {
        EXPECT_EQ(Gui::makeModifierMask(c.ctrl, c.shift, c.alt), c.mask);
    }
    const Gui::PointerEvent event(1, 10, 20, true, 6);
    EXPECT_FALSE(event.handled);
    EXPECT_FALSE(event.coveredAbove);
    EXPECT_TRUE(event.isTouch);
    EXPECT_EQ(event.modifiers, 6);
}

TEST(KeyEventTest, CommandsOfControlCharacters) {
    // Only 1, 3, 22 and 24 have a command of their own, 0 to 3 in that order. Everything else gets
    // 4, including 0 and the value 2 that lies between two of them.
    const std::vector<std::pair<int, int>> cases = {{1, 0}, {3, 1}, {22, 2}, {24, 3}, {2, 4}, {0, 4}, {8, 4}, {30, 4}};
    for (const auto& [character, command] : cases) {
        const Gui::KeyEvent event(character);
        EXPECT_EQ(event.command, command) << character;
        EXPECT_FALSE(event.handled);
        EXPECT_EQ(event.value, 0);
    }
}

TEST_F(WindowTest, ANewWindow) {
    Gui::Window window;
    EXPECT_EQ(window.className(), "Window");
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isFocused());
    EXPECT_EQ(window.getPosition(), (Gui::Point{0, 0}));
    EXPECT_EQ(window.size(), (Gui::Size{0, 0}));
    EXPECT_TRUE(window.isLayoutDirty());
    EXPECT_EQ(window.getMargin(), mmToPx(1.54));
    // Half of the margin is rounded up, so 3 here means a margin of 5 or 6 pixels.
    EXPECT_EQ(window.getHalfMargin(), 3);
    EXPECT_EQ(window.getClickTolerance(), 20.0);
    EXPECT_EQ(window.getClickMode(), Gui::Window::CLICK_MODE_DISTANCE);
    EXPECT_EQ(window.getParent(), nullptr);
    EXPECT_EQ(window.getWindowManager(), nullptr);
    EXPECT_EQ(window.getKeyObserver(), nullptr);
    // For a window without content, layout() returns the height of one text line plus the half
    // margin. Subtracting the half margin has to give back the line height.
    EXPECT_EQ(window.getTextStyle().getLineHeight(), window.layout() - window.getHalfMargin());
}

TEST_F(WindowTest, ChildListOrder) {
    RecordingWindow parent("P");
    RecordingWindow a("A");
    RecordingWindow b("B");
    RecordingWindow c("C");
    RecordingWindow d("D");
    parent.addChild(&a);
    parent.addChild(&b);
    parent.addChild(&c);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"A", "B", "C"}));
    parent.addChild(&a);  // taken out first, then on top
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"B", "C", "A"}));
    // The new child goes directly above the named sibling: D lands between B and C.
    parent.insertChildAfter(&d, &b);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"B", "D", "C", "A"}));
    parent.removeChild(&d);
    EXPECT_EQ(d.getParent(), nullptr);
    // A null sibling means the very bottom of the stack, in front of all the other children.
    parent.insertChildAfter(&d, nullptr);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"D", "B", "C", "A"}));
    parent.removeChild(&d);
    RecordingWindow stranger("S");
    // A sibling that is not in this list gives no place to insert at, so the child goes on top, as
    // with addChild.
    parent.insertChildAfter(&d, &stranger);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"B", "C", "A", "D"}));
    EXPECT_EQ(d.getParent(), &parent);
    EXPECT_EQ(d.getParentWindow(), &parent);

    parent.removeAllChildren();
    EXPECT_TRUE(parent.children().empty());
    for (const RecordingWindow* window : {&a, &b, &c, &d}) {
        EXPECT_EQ(window->getParent(), nullptr);
    }
}

TEST_F(WindowTest, HitTestIncludesEveryEdgeAndNeverAHiddenWindow) {
    auto manager = makeManager();
    RecordingWindow window;
    window.setPosition(10, 90);
    window.setSize(40, 30);  // x 10..50, y 60..90
    manager->addChild(&window);
    // The hit test works on the absolute bounds, and those are stored by a draw. Without this
    // frame they would not yet reflect the position and size set above.
    drawFrame(*manager);
    EXPECT_EQ(window.getBounds(), (Gui::Bounds{10, 50, 60, 90}));
    // Both ends of each range belong to the window, so width 40 from x 10 accepts 10 as well as
    // 50. The second list steps one pixel beyond each edge.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 75}, {50, 75}, {30, 60}, {30, 90}, {10, 60}}) {
        EXPECT_TRUE(window.hitTest(x, y)) << x << "," << y;
    }
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{9, 75}, {51, 75}, {30, 59}, {30, 91}}) {
        EXPECT_FALSE(window.hitTest(x, y)) << x << "," << y;
    }
    EXPECT_EQ(manager->childAt(30, 75), &window);
    window.setVisibleFlag(false);
    EXPECT_FALSE(window.hitTest(30, 75));
    EXPECT_EQ(manager->childAt(30, 75), nullptr);
}

TEST_F(WindowTest, PositionsAddUpAlongTheTree) {
    auto manager = makeManager();
    RecordingWindow outer("Outer");
    RecordingWindow inner("Inner");
    outer.setPosition(20, 100);
    outer.setSize(100, 80);
    // The child's offset is added to the parent's top left corner: 20 + 10 = 30 and 100 - 15 = 85.
    // With height 20 its bottom is at 65 on the screen and at -15 - 20 = -35 within the parent.
    inner.setPosition(10, -15);
    inner.setSize(30, 20);
    outer.addChild(&inner);
    manager->addChild(&outer);
    EXPECT_EQ(inner.absolutePosition(), (Gui::Point{30, 85}));
    EXPECT_EQ(inner.left(), 0);  // only a draw stores the absolute position
    drawFrame(*manager);
    EXPECT_EQ(inner.getBounds(), (Gui::Bounds{30, 60, 65, 85}));
    EXPECT_EQ(inner.getBottom(), -35);
    EXPECT_EQ(inner.getRightInParent(), 40);
    EXPECT_EQ(inner.getWindowManager(), manager.get());
    EXPECT_EQ(inner.getParentWindow(), &outer);
    // The manager holds this window but does not count as a parent window, so the chain of windows
    // ends here with null.
    EXPECT_EQ(outer.getParentWindow(), nullptr);
}

TEST_F(WindowTest, VisibilityOfAncestorsCountsOnlyWhenAskedFor) {
    RecordingWindow outer;
    RecordingWindow inner;
    outer.addChild(&inner);
    outer.setVisibleFlag(false);
    // Without an argument only the window's own flag is read. Passing true also asks the
    // ancestors, so one hidden parent is enough to give false.
    EXPECT_TRUE(inner.isVisible());
    EXPECT_FALSE(inner.isVisible(true));
    outer.show();
    EXPECT_TRUE(inner.isVisible(true));
    inner.setVisible(false);
    EXPECT_FALSE(inner.isVisible(true));
}

TEST_F(WindowTest, LayoutRunsOnceAtTheNextDrawAfterAChange) {
    auto manager = makeManager();
    RecordingWindow window;
    manager->addChild(&window);
    window.setSize(50, 50);
    drawFrame(*manager);
    EXPECT_EQ(window.layouts, 1);
    drawFrame(*manager);
    EXPECT_EQ(window.layouts, 1);
    window.setPosition(5, 60);  // moving needs no layout
    drawFrame(*manager);
    EXPECT_EQ(window.layouts, 1);

    // Each entry marks the layout as dirty. The window is reused, so the setters use values that
    // differ from what the entries before them left behind.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"setSize", [&] { window.setSize(60, 60); }},
        {"setWidth", [&] { window.setWidth(61); }},
        {"setHeight", [&] { window.setHeight(62); }},
        {"setMargin", [&] { window.setMargin(7); }},
        {"childChangedSize", [&] { window.childChangedSize(nullptr); }},
        {"screenResized", [&] { window.screenResized(10, 10); }},
        {"rescale", [&] { window.rescale(); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const int before = window.layouts;
        // Making the change twice shows that the dirty state is a flag and not a count: two
        // changes before one frame cost a single layout.
        change();
        change();
        EXPECT_TRUE(window.isLayoutDirty());
        drawFrame(*manager);
        EXPECT_EQ(window.layouts, before + 1);
        EXPECT_FALSE(window.isLayoutDirty());
    }
}

TEST_F(WindowTest, HalfTheMarginIsRoundedUp) {
    Gui::Window window;
    for (const auto& [margin, half] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {6, 3}, {7, 4}, {10, 5}}) {
        window.setMargin(margin);
        EXPECT_EQ(window.getHalfMargin(), half) << margin;
    }
}

TEST_F(WindowTest, RescaleRecomputesTheMillimetreLengths) {
    RecordingWindow outer;
    RecordingWindow inner;
    outer.addChild(&inner);
    // Read before the scale changes, because the style is recomputed in place and the old height
    // could not be had afterwards.
    const int lineHeight = inner.getTextStyle().getLineHeight();
    DisplayScale::getInstance().setHmiScale(0.5);
    // Called on the parent only; the child's counter proves that the call is passed down the tree.
    // At scale 0.5 the margin of 1.54 mm becomes 12 pixels, so a lower scale value makes things
    // larger.
    outer.rescale();
    EXPECT_EQ(inner.rescales, 1);
    EXPECT_EQ(inner.getMargin(), mmToPx(1.54));
    EXPECT_EQ(inner.getMargin(), 12);
    EXPECT_GT(inner.getTextStyle().getLineHeight(), lineHeight);
    EXPECT_TRUE(inner.isLayoutDirty());
}

TEST_F(WindowTest, AlignedOffsets) {
    Gui::Window window;
    window.setSize(100, 40);
    struct Case {
        int hAlign;
        int vAlign;
        Gui::Point offset;
    };
    // Content 30 x 11, inset 4.
    const std::vector<Case> cases = {
        {0, 0, {4, -4}}, {1, 1, {35, -25}}, {2, 2, {66, -47}}, {3, 3, {0, 0}}, {1, 0, {35, -4}}, {2, 1, {66, -25}},
    };
    // Horizontally, 0 leaves the inset of 4, 1 centres with (100 - 30) / 2 = 35, and 2 gives 100 -
    // 30 - 4 = 66. Alignment 3 on both axes ignores the inset and yields a zero offset.
    for (const Case& c : cases) {
        EXPECT_EQ(window.getAlignedOffset(c.hAlign, c.vAlign, 30, 11, 4), c.offset) << c.hAlign << "," << c.vAlign;
    }
}

TEST_F(WindowTest, FocusNewsReachChildrenBeforeParentsAndTopmostFirst) {
    auto manager = makeManager();
    // Must be declared before the windows. The child still has the focus when it is destroyed, and
    // the news of that makes the remaining windows write to this list.
    std::vector<std::string> order;
    class Noting : public Gui::Window {
    public:
        Noting(std::string name, std::vector<std::string>& order) : mName(std::move(name)), mOrder(order) {}
        std::string className() const override { return mName; }
        void focusChanged(Gui::Window* focused) override {
            // The base call comes before the note, so names are recorded on the way back up and a
            // child stands before its parent.
            Window::focusChanged(focused);
            mOrder.push_back(mName);
        }

    private:
        std::string mName;
        std::vector<std::string>& mOrder;
    };
    Noting bottom("bottom", order);
    Noting top("top", order);
    Noting child("child", order);
    bottom.addChild(&child);
    manager->addChild(&bottom);
    manager->addChild(&top);
    top.setVisibleFlag(false);  // hidden windows hear it too
    child.requestFocus();
    EXPECT_EQ(order, (std::vector<std::string>{"top", "child", "bottom"}));
    EXPECT_TRUE(child.isFocused());
    EXPECT_FALSE(bottom.isFocused());
    order.clear();
    child.requestFocus();  // already focused: nothing
    EXPECT_TRUE(order.empty());
}

TEST_F(WindowTest, ADestroyedWindowLeavesItsParentAndTheFocus) {
    auto manager = makeManager();
    RecordingWindow survivor;
    manager->addChild(&survivor);
    {
        RecordingWindow doomed;
        manager->addChild(&doomed);
        doomed.requestFocus();
        ASSERT_EQ(manager->getFocused(), &doomed);
    }
    EXPECT_EQ(manager->getFocused(), nullptr);
    ASSERT_EQ(manager->children().size(), 1u);
    // Losing the focused window is announced like any other focus change, with null as the new
    // focus.
    EXPECT_EQ(survivor.focusNews.back(), nullptr);
    drawFrame(*manager);
}

TEST_F(WindowTest, AFocusedWindowDestroyedAfterLeavingTheTreeStillLeavesTheFocus) {
    auto manager = makeManager();
    auto window = std::make_unique<RecordingWindow>();
    manager->addChild(window.get());
    window->requestFocus();
    // From here on the window has no parent through which it could find the manager, yet its
    // destruction must not leave the manager with a dangling focus pointer.
    manager->removeChild(window.get());
    window.reset();
    EXPECT_EQ(manager->getFocused(), nullptr);
}

TEST_F(WindowTest, AParentDestroyedFirstLeavesItsChildrenWithoutParent) {
    // Declared outside the block so that it outlives the parent. Children are not owned, so the
    // parent only has to clear their link.
    RecordingWindow child;
    {
        RecordingWindow parent;
        parent.addChild(&child);
    }
    EXPECT_EQ(child.getParent(), nullptr);
}

// The manager walks its children while a handler changes that very list. The top window destroys
// the one below it, and the walk must not go on to the pointer it would have visited next.
TEST_F(WindowTest, AWindowDestroyedDuringRoutingIsNotOfferedTheEvent) {
    auto manager = makeManager();
    auto victim = std::make_unique<RecordingWindow>("Victim");
    class Destroyer : public RecordingWindow {
    public:
        explicit Destroyer(std::unique_ptr<RecordingWindow>& victim) : RecordingWindow("Destroyer"), mVictim(victim) {}
        void mouseMove(Gui::PointerEvent& event) override {
            mVictim.reset();
            RecordingWindow::mouseMove(event);
        }

    private:
        std::unique_ptr<RecordingWindow>& mVictim;
    };
    Destroyer destroyer(victim);
    manager->addChild(victim.get());
    manager->addChild(&destroyer);  // offered first
    kivtest::GuiDriver driver(*manager);
    driver.move(5, 5);  // ASan reports it if the victim is still offered
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(manager->children().size(), 1u);
}

TEST_F(WindowTest, AnOpenGlErrorLeftByADrawNamesTheChainOfWindows) {
    auto manager = makeManager();
    class Faulty : public RecordingWindow {
    public:
        Faulty() : RecordingWindow("Faulty") {}
        // OpenGL keeps the error until it is queried, so it can be read after this returns and be
        // tied to this window. GL_INVALID_ENUM is 0x500, the 1280 in the expected message, whose
        // names run from the failing window outward.
        void drawSelf() override { glEnable(0x1234); }  // GL_INVALID_ENUM
    };
    RecordingWindow outer("Outer");
    Faulty faulty;
    RecordingWindow sibling("Sibling");
    outer.addChild(&faulty);
    outer.addChild(&sibling);
    manager->addChild(&outer);
    outer.setSize(50, 50);
    drawFrame(*manager);
    EXPECT_TRUE(log.contains("Error in Faulty - Outer - OpenGL code 1280 caught in Window::draw()")) << log.all();
    EXPECT_EQ(sibling.layouts, 1);  // drawing went on
}

}  // namespace
