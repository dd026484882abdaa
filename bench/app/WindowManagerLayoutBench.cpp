#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/GUI/Components/GuiPalette.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/display/DisplayScale.h"
#include "screens/map/ZavaWindowManager.h"
#include "tests/support/FakeDisplayDevice.h"
#include "tests/support/GlTarget.h"
#include "tests/support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 800;

/// The headless context, fonts and palette, and the fake display of 1280 x 800 px at 338 x 211 mm, made once.
bool prepare(benchmark::State& state) {
    static std::unique_ptr<kivtest::GlTarget> target;
    static std::unique_ptr<GlState> drawing;
    static kivtest::FakeDisplayDevice display(SCREEN_WIDTH, SCREEN_HEIGHT, 338, 211, SCREEN_WIDTH * 25.4 / 338);
    if (!target) {
        target = std::make_unique<kivtest::GlTarget>(SCREEN_WIDTH, SCREEN_HEIGHT);
        if (target->ok()) {
            setResourceFolder(kivtest::binaryDir());
            drawing = std::make_unique<GlState>();
            glState = drawing.get();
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

/// What the next draw does after the placement: every window lays out its own content.
void layOutContents(Gui::WindowCollection& collection) {
    for (Gui::Window* child : collection.children()) {
        child->layoutIfDirty();
        layOutContents(*child);
    }
}

/// One full layout pass of the whole tree of the mode, the windows initialised as at start;
/// with contents, also the windows' own layouts that the placement made due.
void layoutPass(benchmark::State& state, const std::string& mode, bool withContents) {
    if (!prepare(state)) {
        return;
    }
    setApplicationModeText(mode);
    // The map window lays out its map, so it gets a real one, without layers. The main
    // view is only kept by the layout, so a stand-in address serves.
    MapCollaborators collaborators;
    collaborators.buildLayers = [](MapManager&) {};
    MapManager map(collaborators);
    static long placeholder = 0;
    Gui::ZavaWindowManager manager(nullptr, nullptr);
    manager.setAiracUpdateQuery([] { return false; });
    manager.screenResized(SCREEN_WIDTH, SCREEN_HEIGHT);
    manager.initialize(&map, reinterpret_cast<ZavaViewMain*>(&placeholder), nullptr);
    manager.relayout();
    for (auto _ : state) {
        manager.relayout();
        if (withContents) {
            layOutContents(manager);
        }
        benchmark::DoNotOptimize(manager.isUpdateEnabled());
    }
    setApplicationModeText("");
}

void BM_PilotTreeLayout(benchmark::State& state) {
    layoutPass(state, "pilot", false);
}

void BM_PilotTreeLayoutWithContents(benchmark::State& state) {
    layoutPass(state, "pilot", true);
}

void BM_DispatcherTreeLayout(benchmark::State& state) {
    layoutPass(state, "dispatcher", false);
}

}  // namespace

BENCHMARK(BM_PilotTreeLayout)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PilotTreeLayoutWithContents)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DispatcherTreeLayout)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
