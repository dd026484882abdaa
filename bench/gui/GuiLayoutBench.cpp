/*
 * Times a complete layout pass over a fixed screen of windows, once with the toolkit's widgets and
 * once with plain windows in the same places, so the difference is the widgets' own work. A shared
 * headless context and the global drawing state are set up first, and a case goes no further if
 * that fails. The screen is built from three factories into nested containers, each placing its
 * children through a function it was given. Every iteration marks the whole tree dirty and lays it
 * out from the root down. After the loop the final positions are checked, so a pass that placed
 * nothing cannot count as a result.
 */
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/GuiPalette.h"
#include "Zava/Graphics/GUI/Components/IconTextButton.h"
#include "Zava/Graphics/GUI/Components/LabeledCheckBox.h"
#include "Zava/Graphics/GUI/Components/LayoutRow.h"
#include "Zava/Graphics/GUI/Components/LayoutStackedRows.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "framework/display/DisplayScale.h"
#include "tests/support/FakeDisplayDevice.h"
#include "tests/support/GlTarget.h"
#include "tests/support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 800;
constexpr int TOOLBAR_HEIGHT = 60;
constexpr int PANEL_WIDTH = 300;
constexpr int SPACING = 4;

/// The headless context, fonts, icons and palette every case shares, made once.
bool prepare(benchmark::State& state) {
    // Kept until the process ends, since the global glState and the display scale hold plain
    // pointers to these objects. The drawing state is declared after the target so that it is
    // destroyed first, while its context still exists.
    static std::unique_ptr<kivtest::GlTarget> target;
    static std::unique_ptr<GlState> drawing;
    static kivtest::FakeDisplayDevice display;
    // Tested for existence, not success: a target that could not be made stays in place, so it is
    // not tried again and every later case is skipped with the same error.
    if (!target) {
        target = std::make_unique<kivtest::GlTarget>(SCREEN_WIDTH, SCREEN_HEIGHT);
        if (target->ok()) {
            setResourceFolder(kivtest::binaryDir());
            drawing = std::make_unique<GlState>();
            // The global only borrows the object; the static above owns it. It is set before the
            // icons and colours are prepared.
            glState = drawing.get();
            initIconTextures();
            DisplayScale::getInstance().setDisplayDevice(&display);
            initColors({});
            initGuiColors({});
        }
    }
    if (!target->ok()) {
        state.SkipWithError(target->error().c_str());
        return false;
    }
    state.SetLabel(kivtest::GlTarget::renderer());
    return true;
}

using Factory = std::function<std::unique_ptr<Gui::Window>(int index)>;

/// A window that places its children with a layout built in layout().
class Container : public Gui::Window {
public:
    using Placer = std::function<void(Container&)>;

    void setPlacer(Placer placer) { mPlacer = std::move(placer); }
    // The placer runs before the base layout, so the children have their places by the time
    // Window::layout() runs. Without a placer the children stay where they are.
    int layout() override {
        if (mPlacer) {
            mPlacer(*this);
        }
        return Window::layout();
    }
    // The tree gets a plain pointer while ownership stays in mOwned. The returned reference
    // survives later additions, because the vector moves only its pointers and not the windows.
    Gui::Window& own(std::unique_ptr<Gui::Window> child) {
        addChild(child.get());
        mOwned.push_back(std::move(child));
        return *mOwned.back();
    }
    const std::vector<std::unique_ptr<Gui::Window>>& owned() const { return mOwned; }

private:
    Placer mPlacer;
    std::vector<std::unique_ptr<Gui::Window>> mOwned;
};

/// A screen of about 360 windows: a toolbar row of 20 icon-and-text buttons,
/// two side panels of stacked rows with 40 labelled check boxes each (two a
/// row) and a grid of 100 text buttons (ten a row) between them.
class Screen {
public:
    // Makes 205 windows itself: the root, four containers and 20 + 2 * 40 + 100 children. Child
    // windows that the widgets create come on top of that in windowCount(). The factories are
    // called only here and are not kept.
    Screen(const Factory& toolButton, const Factory& checkBox, const Factory& gridButton) {
        root.setSize(SCREEN_WIDTH, SCREEN_HEIGHT);
        Gui::Window& toolbarWindow = root.own(std::make_unique<Container>());
        // The cast holds because own() returns the very object made as a Container in the line
        // before.
        toolbar = static_cast<Container*>(&toolbarWindow);
        for (int k = 0; k < 20; ++k) {
            toolbar->own(toolButton(k));
        }
        // Goes through the addresses of the two members, so one loop body creates and fills both
        // panels.
        for (Container** panel : {&left, &right}) {
            *panel = static_cast<Container*>(&root.own(std::make_unique<Container>()));
            for (int k = 0; k < 40; ++k) {
                (*panel)->own(checkBox(k));
            }
        }
        grid = static_cast<Container*>(&root.own(std::make_unique<Container>()));
        for (int k = 0; k < 100; ++k) {
            grid->own(gridButton(k));
        }

        // Captures this and reads the container pointers at each layout, so the Screen has to stay
        // at the address where it was built.
        root.setPlacer([this](Container& self) {
            Gui::LayoutStackedRows rows(PANEL_WIDTH, TOOLBAR_HEIGHT, SPACING);
            rows.setSize(self.width(), self.height());
            rows.addStretchedWidth(toolbar);
            rows.newRow();
            // What the toolbar and one gap leave of the height: 800 - 60 - 4 = 736.
            const int panelHeight = self.height() - TOOLBAR_HEIGHT - SPACING;
            rows.addSized(left, PANEL_WIDTH, panelHeight);
            rows.addStretched(grid);
            rows.addSized(right, PANEL_WIDTH, panelHeight);
            rows.apply(0, 0);
        });
        toolbar->setPlacer([](Container& self) {
            Gui::LayoutRow row(SPACING, 0, 48, 48, SPACING);
            row.setSize(self.width(), self.height());
            for (const auto& child : self.owned()) {
                row.addStretchedWidth(child.get());
            }
            row.apply(0, 0);
        });
        const auto panelPlacer = [](Container& self) {
            const int edge = mmToPx(6.83);
            // Two columns share the width left after three gaps: (300 - 12) / 2 = 144, and 4 + 144
            // + 4 + 144 + 4 fills the panel's 300 again.
            Gui::LayoutStackedRows rows(SPACING, -SPACING, (self.width() - 3 * SPACING) / 2, edge, SPACING);
            rows.setWidth(self.width() - 2 * SPACING);
            for (std::size_t k = 0; k < self.owned().size(); ++k) {
                // Breaks before every even index but the first, so 40 boxes make 20 rows and no
                // empty row opens the panel.
                if (k > 0 && k % 2 == 0) {
                    rows.newRow();
                }
                rows.add(self.owned()[k].get());
            }
            rows.apply(0, 0);
        };
        left->setPlacer(panelPlacer);
        right->setPlacer(panelPlacer);
        grid->setPlacer([](Container& self) {
            Gui::LayoutStackedRows rows(SPACING, -SPACING, 60, mmToPx(8.18), SPACING);
            rows.setWidth(self.width() - 2 * SPACING);
            for (std::size_t k = 0; k < self.owned().size(); ++k) {
                // Breaks before indices 10, 20 and so on up to 90, which gives ten rows of ten.
                if (k > 0 && k % 10 == 0) {
                    rows.newRow();
                }
                rows.addStretchedWidth(self.owned()[k].get());
            }
            rows.apply(0, 0);
        });
    }

    /// The pass a draw makes over a tree whose every window changed: each lays
    /// itself out before its children.
    void layoutFromDirty() {
        // The whole tree is marked before any window is laid out. Without this, later iterations
        // would find clean windows and time little more than the walk.
        markDirty(root);
        layoutTree(root);
    }

    int windowCount() const { return count(root); }
    /// The right panel ends at the screen's right edge and the grid fills the rest.
    bool isLaidOut() const {
        // With the constants above, the right panel must end at 1280, the grid must start at 300 +
        // 4 = 304 and be 1280 - 2 * 304 = 672 wide.
        return right->getRightInParent() == SCREEN_WIDTH && grid->getPosition().x == PANEL_WIDTH + SPACING &&
               grid->width() == SCREEN_WIDTH - 2 * (PANEL_WIDTH + SPACING);
    }

private:
    static void markDirty(Gui::Window& window) {
        window.markLayoutDirty();
        for (Gui::Window* child : window.children()) {
            markDirty(*child);
        }
    }
    // A parent goes before its children because its placer sets the sizes they read in their own
    // layout; the other way round they would work with the sizes of the pass before.
    static void layoutTree(Gui::Window& window) {
        window.layoutIfDirty();
        for (Gui::Window* child : window.children()) {
            layoutTree(*child);
        }
    }
    static int count(const Gui::Window& window) {
        int n = 1;
        for (const Gui::Window* child : window.children()) {
            n += count(*child);
        }
        return n;
    }

    Container root;
    // These four point into windows owned by root and are valid as long as it is.
    Container* toolbar = nullptr;
    Container* left = nullptr;
    Container* right = nullptr;
    Container* grid = nullptr;
};

unsigned int squareIcon(int size) {
    return getSquareIcon(size);
}

void runLayouts(benchmark::State& state, Screen& screen) {
    for (auto _ : state) {
        screen.layoutFromDirty();
    }
    // Checked once after the loop, so the check adds nothing to the measured time.
    if (!screen.isLaidOut()) {
        state.SkipWithError("the screen was not laid out as built");
    }
    state.counters["windows"] = screen.windowCount();
}

// The widgets of the toolkit, each laying itself out (text measured, glyphs placed).
void BM_ScreenLayout(benchmark::State& state) {
    // Comes before the styles and widgets are made, as they are built on the drawing state and
    // palette set up there.
    if (!prepare(state)) {
        return;
    }
    const Gui::IconTextButtonStyle toolStyle = Gui::makeFlatIconTextButtonStyle();
    const Gui::ButtonStyle buttonStyle = Gui::makeButtonStyle();
    Screen screen(
        [&](int k) {
            return std::make_unique<Gui::IconTextButton>("Tool " + std::to_string(k), toolStyle, squareIcon, nullptr);
        },
        [](int k) { return std::make_unique<Gui::LabeledCheckBox>("Layer " + std::to_string(k), nullptr); },
        [&](int k) { return std::make_unique<Gui::TextButton>("Item " + std::to_string(k), buttonStyle, nullptr); });
    // The screen is already built at this point, so only repeated layouts are timed and not the
    // making of the widgets.
    runLayouts(state, screen);
}
BENCHMARK(BM_ScreenLayout)->Unit(benchmark::kMicrosecond);

// Peer: the same tree and layouts with plain windows in the widgets' places.
void BM_ScreenLayoutPlainWindows(benchmark::State& state) {
    if (!prepare(state)) {
        return;
    }
    // One factory serves all three places, which keeps the tree's containers and placers the same
    // as in BM_ScreenLayout.
    const auto plain = [](int) { return std::make_unique<Gui::Window>(); };
    Screen screen(plain, plain, plain);
    runLayouts(state, screen);
}
BENCHMARK(BM_ScreenLayoutPlainWindows)->Unit(benchmark::kMicrosecond);

}  // namespace
