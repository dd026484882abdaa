#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/GUI/Components/GuiPalette.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "framework/display/DisplayScale.h"
#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "screens/flightlists/FlightListWindow.h"
#include "tests/screens/flightlists/FlightStoreFakes.h"
#include "tests/support/FakeDisplayDevice.h"
#include "tests/support/GlTarget.h"
#include "tests/support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr int FLIGHTS = 1000;

/// The headless context, fonts and palette and a fake display of 1280 x 800 px at 338 x 211 mm, made once.
bool prepare(benchmark::State& state) {
    static std::unique_ptr<kivtest::GlTarget> target;
    static std::unique_ptr<GlState> drawing;
    static kivtest::FakeDisplayDevice display(1280, 800, 338, 211, 1280 * 25.4 / 338);
    if (!target) {
        target = std::make_unique<kivtest::GlTarget>(320, 200);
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

std::string isoTime(std::int64_t seconds) {
    std::string text = formatUtcDateTime(seconds);
    std::replace(text.begin(), text.end(), ' ', 'T');
    return text;
}

/// 1,000 flights spread over the three groups and the range beyond them, the
/// airports and profile texts varied so that every order has work to do.
struct ListOfFlights {
    ListOfFlights() {
        flights.addObserver(&manager);
        const std::int64_t now = currentTime();
        for (int i = 0; i < FLIGHTS; ++i) {
            put(i, now);
        }
        list.update(0.0);
    }
    ~ListOfFlights() { flights.removeObserver(&manager); }

    void put(int i, std::int64_t now) {
        FlightEntry entry;
        entry.tailNumber = "OH" + std::to_string(1000 + i);
        entry.flightPlan.uniqueFlight.FlightID = "KV" + std::to_string((i * 7919) % 10000);
        TFlightPlanElements plan;
        const std::int64_t out = now + ((i * 37) % 600 - 360) * 60;
        plan.outTime = isoTime(out);
        plan.inTime = isoTime(out + (60 + i % 180) * 60);
        plan.departureArrival.departureAirport.airportIcaoCode = "E" + std::string(1, 'A' + i % 26) + "HK";
        plan.departureArrival.arrivalAirport.airportIcaoCode = "L" + std::string(1, 'A' + (i * 3) % 26) + "PR";
        flights.put("KV" + std::to_string(i) + "_EFHK_20261212_" + std::to_string(i), entry, plan);
    }

    void chooseOrder(int order) {
        Gui::ComboBox& combo = list.getOrderSelector().getComboBox();
        combo.setSelectedIndex(order, true);
    }

    flightstorefakes::StoreLock lock;
    flightstorefakes::FakeFlights flights{lock};
    flightstorefakes::FakeNumbers numbers{lock};
    FlightManager manager{&flights, &numbers, FlightManager::Sources{[] { return nullptr; }, [] { return nullptr; }}};
    Gui::FlightListWindow list{Gui::FlightListServices{&manager, [] { return nullptr; }}};
};

/// The rebuild a search, an order change or any flight change costs: the cards
/// taken out of their groups, filtered, sorted by the order and put back.
void BM_FlightListRebuild1000(benchmark::State& state) {
    if (!prepare(state)) {
        return;
    }
    ListOfFlights fixture;
    fixture.chooseOrder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        fixture.list.requestRebuild();
        fixture.list.update(0.0);
    }
}

/// A frame in which nothing changed.
void BM_FlightListUnchangedUpdate1000(benchmark::State& state) {
    if (!prepare(state)) {
        return;
    }
    ListOfFlights fixture;
    fixture.list.update(0.0);
    for (auto _ : state) {
        fixture.list.update(0.0);
    }
}

/// A frame after the ground reported one flight changed: its record is built,
/// its card refilled, and the list rebuilt.
void BM_FlightListOneChangedFlight1000(benchmark::State& state) {
    if (!prepare(state)) {
        return;
    }
    ListOfFlights fixture;
    const std::int64_t now = currentTime();
    for (auto _ : state) {
        state.PauseTiming();
        fixture.put(500, now);
        state.ResumeTiming();
        fixture.list.update(0.0);
    }
}

}  // namespace

BENCHMARK(BM_FlightListRebuild1000)
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FlightListUnchangedUpdate1000)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FlightListOneChangedFlight1000)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
