/*
 * Navigation data answered from two maps the test fills: one by identifier for single airports,
 * one by level and kind for bulk point loads. Each bulk load is also logged, so a test can check
 * which levels and kinds were asked for and in what order. The airway, fix and procedure queries
 * find nothing.
 */
#pragma once

#include "navdata/airac/IAiracDataManager.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kivtest {

/// Navigation data the test puts in: airports found by identifier, and the
/// points of each (level, kind) that the point layers load. Records the loads.
class FakeNavData final : public nav::IAiracDataManager {
public:
    bool findNavPoint(const std::string& ident, nav::NavPointInfo& info, const std::vector<int>& kinds) override {
        const auto found = airports.find(ident);
        // The list must be exactly the airport kind: a known airport is still not found when a
        // second kind is asked for alongside.
        if (kinds != std::vector<int>{nav::kAirport} || found == airports.end()) {
            return false;
        }
        info = found->second;
        return true;
    }
    void getAirwayLegs(const std::string&, std::vector<nav::AirwayLeg>&) override {}
    bool findFixBySection(const std::string&, const std::string&, const std::string&, nav::NavPointInfo&) override {
        return false;
    }
    bool findAllFixesByIdent(const std::string&, std::vector<nav::NavPointInfo>&) override { return false; }
    bool findArrivalProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    bool findDepartureProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    void getCachedNavPoints(int level, std::vector<nav::NavPointInfo>& out, const std::vector<int>& kinds) override {
        // Logged before the lookup, so loads that find no points are counted too.
        loads.emplace_back(level, kinds);
        out.clear();
        for (const int kind : kinds) {
            const auto found = points.find({level, kind});
            out = found != points.end() ? found->second : std::vector<nav::NavPointInfo>{};
        }
    }

    std::map<std::string, nav::NavPointInfo> airports;
    std::map<std::pair<int, int>, std::vector<nav::NavPointInfo>> points;
    std::vector<std::pair<int, std::vector<int>>> loads;
};

}  // namespace kivtest
