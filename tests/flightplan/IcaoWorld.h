#pragma once

#include "tests/flightplan/GeneratedAiracData.h"
#include "tests/support/TempDir.h"
#include "tools/navdb/NavDbGenerator.h"

#include <memory>

namespace kivtest {

/// The generator's sample world with a few Czech points, and an airway Q1 whose middle fix
/// is missing from the waypoints.
class IcaoWorld {
public:
    IcaoWorld() {
        const std::string path = (mDir / "nav.sqlite3").string();
        navdb::generateDatabase(path, navdb::GeneratorOptions{});
        ExtraNavRows rows;
        rows.airports = {{"LKPR", "", 50.100833, 14.26},
                         {"LKTB", "", 49.151269, 16.694433},
                         {"KSEA", "", 47.449, -122.309306},
                         {"PAEN", "", 60.573111, -151.245}};
        rows.waypoints = {{"VELKU", "LK", 49.8, 15.2}, {"TUMPO", "LK", 49.5, 16.0}};
        rows.legs = {{"Q1", 10, "VELKU", "LK", "", "E"},
                     {"Q1", 20, "GHOST", "LK", "", "E"},
                     {"Q1", 30, "TUMPO", "LK", "", "E"}};
        addNavRows(path, rows);
        navigation = std::make_unique<GeneratedAiracData>(mDir.str(), "nav.sqlite3");
    }

    std::unique_ptr<GeneratedAiracData> navigation;

private:
    TempDir mDir;
};

}  // namespace kivtest
