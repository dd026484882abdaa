/*
 * Builds a navigation database in a temporary directory and opens it for the parser tests. The
 * constructor does everything in a fixed order: generate the file, append the extra rows, then
 * open it. Tests reach the result through navigation and do not change the rows afterwards.
 */
#pragma once

#include "tests/flightplan/GeneratedAiracData.h"
#include "tests/support/TempDir.h"
#include "tools/navdb/NavDbGenerator.h"

#include <memory>

namespace kivtest {

/// The generator's sample world with a few Czech points, an airway Q1 whose middle fix is
/// missing from the waypoints, and the aerodromes, points and airways of a few real plans.
class IcaoWorld {
public:
    IcaoWorld() {
        const std::string path = (mDir / "nav.sqlite3").string();
        // The file has to exist with its tables before addNavRows can append to it.
        navdb::generateDatabase(path, navdb::GeneratorOptions{});
        ExtraNavRows rows;
        rows.airports = {{"LKPR", "", 50.100833, 14.26},
                         {"LKTB", "", 49.151269, 16.694433},
                         {"KSEA", "", 47.449, -122.309306},
                         {"PAEN", "", 60.573111, -151.245},
                         {"LKHV", "", 50.66, 15.08},
                         {"LKPS", "", 49.93, 13.39},
                         {"CYSC", "", 45.44, -71.69},
                         {"KMPV", "", 44.2, -72.56},
                         {"RKJY", "", 34.84, 127.62},
                         {"RKSS", "", 37.56, 126.79}};
        rows.waypoints = {{"VELKU", "LK", 49.8, 15.2},
                          {"TUMPO", "LK", 49.5, 16.0},
                          {"BEKTO", "LK", 50.2, 13.9},
                          {"KLOPS", "K6", 44.8, -72.2}};
        rows.navaids = {{"YSC", "CY", 45.32, -71.79},
                        {"MPV", "K6", 44.22, -72.57},
                        {"YSU", "RK", 34.9, 127.6},
                        {"KWA", "RK", 35.12, 126.81},
                        {"SEL", "RK", 37.42, 126.93},
                        {"PSN", "RK", 35.18, 128.94}};
        // Each leg names its airway, sequence number, fix, region and section. Section E points to
        // the waypoints and D to the navaids, so KLOPS is an E leg between two D legs on V447.
        // GHOST is the fix without a row.
        rows.legs = {{"Q1", 10, "VELKU", "LK", "", "E"},  {"Q1", 20, "GHOST", "LK", "", "E"},
                     {"Q1", 30, "TUMPO", "LK", "", "E"},  {"V447", 10, "YSC", "CY", "", "D"},
                     {"V447", 20, "KLOPS", "K6", "", "E"}, {"V447", 30, "MPV", "K6", "", "D"},
                     {"G597", 10, "PSN", "RK", "", "D"},  {"G597", 20, "YSU", "RK", "", "D"},
                     {"G597", 30, "KWA", "RK", "", "D"},  {"G597", 40, "SEL", "RK", "", "D"}};
        addNavRows(path, rows);
        navigation = std::make_unique<GeneratedAiracData>(mDir.str(), "nav.sqlite3");
    }

    // Owned here; a pointer taken with get() is valid only as long as this world lives.
    std::unique_ptr<GeneratedAiracData> navigation;

private:
    TempDir mDir;
};

}  // namespace kivtest
