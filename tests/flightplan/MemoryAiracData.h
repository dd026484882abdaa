/*
 * Answers the navigation lookups from maps that the constructor fills and the lookups only read.
 * Points sit in three tables by kind, each listing the points of one identifier in the order they
 * were added, and airways hold legs that name their fixes by text. A caller therefore gets the
 * legs first and then resolves each fix by identifier, region and section. Lookups that find
 * nothing return false or add nothing, and leave the output as it was.
 */
#pragma once

// A small navigation world held in memory, for the fuzzer and for tests that must not touch a
// database: Czech and British points, duplicate identifiers, and airways with direction
// restrictions and a missing fix.

#include "navdata/airac/IAiracDataManager.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace kivtest {

class MemoryAiracData final : public nav::IAiracDataManager {
public:
    // ABC exists three times: as a waypoint in LK and in EG, and as a navaid in LK. The order of
    // these calls matters, because findNavPoint returns the first entry, here the LK waypoint at
    // 49.0, 15.0.
    MemoryAiracData() {
        for (const auto& [ident, lat, lon] : std::vector<std::tuple<std::string, double, double>>{
                 {"LKPR", 50.1, 14.26}, {"LKTB", 49.15, 16.69}, {"EGLL", 51.48, -0.46}, {"EIDW", 53.42, -6.27}}) {
            mAirports[ident].push_back(point(ident, "", lat, lon));
        }
        addWaypoint("VELKU", "LK", 49.8, 15.2);
        addWaypoint("TUMPO", "LK", 49.5, 16.0);
        addWaypoint("ABC", "LK", 49.0, 15.0);
        addWaypoint("ABC", "EG", 52.0, -1.0);
        addWaypoint("NIGIT", "EG", 51.3, -2.6);
        addWaypoint("BANBA", "EI", 52.0, -8.0);
        addNavaid("LON", "EG", 51.49, -0.47);
        addNavaid("CPT", "EG", 51.49, -1.22);
        addNavaid("ABC", "LK", 48.0, 14.0);
        mAirways["UL9"] = {leg(10, "LON", "EG", 0, "D"), leg(20, "CPT", "EG", 0, "D"), leg(30, "NIGIT", "EG", 0, "E"),
                           leg(40, "BANBA", "EI", 'F', "E")};
        // The last leg has no section, so ABC is looked up among the waypoints first and the LK
        // navaid of the same name is not reached.
        mAirways["UN1"] = {leg(10, "VELKU", "LK", 'B', "E"), leg(20, "TUMPO", "LK", 'B', "E"),
                           leg(30, "ABC", "LK", 0, "")};
        // Two legs fail to resolve for different reasons: GHOST is in no table, while TUMPO exists
        // but section X matches neither table.
        mAirways["Q1"] = {leg(10, "VELKU", "LK", 0, "E"), leg(20, "GHOST", "LK", 0, "E"),
                          leg(30, "TUMPO", "LK", 0, "X")};
    }

    // The order of kinds is the order of preference: the first table with the identifier wins,
    // whatever the other tables hold.
    bool findNavPoint(const std::string& ident, nav::NavPointInfo& info, const std::vector<int>& kinds) override {
        for (const int kind : kinds) {
            // Unknown kinds are skipped, not treated as an error. Without this check they would
            // fall through to the navaids in the selection below.
            if (kind < nav::kAirport || kind > nav::kNavaid) {
                continue;
            }
            const Table& table = kind == nav::kAirport ? mAirports : kind == nav::kWaypoint ? mWaypoints : mNavaids;
            const auto found = table.find(ident);
            if (found != table.end() && !found->second.empty()) {
                info = found->second.front();
                return true;
            }
        }
        return false;
    }

    // Appends to legs without clearing it, so a caller that reuses the vector keeps the earlier
    // legs. An unknown airway adds nothing.
    void getAirwayLegs(const std::string& routeIdent, std::vector<nav::AirwayLeg>& legs) override {
        const auto found = mAirways.find(routeIdent);
        if (found != mAirways.end()) {
            legs.insert(legs.end(), found->second.begin(), found->second.end());
        }
    }

    // E searches the waypoints, D the navaids, and an empty section both, waypoints first. Any
    // other section finds nothing.
    bool findFixBySection(const std::string& ident, const std::string& icaoCode, const std::string& section,
                          nav::NavPointInfo& info) override {
        if (section == "E" || section.empty()) {
            if (findLabelled(mWaypoints, ident, icaoCode, info)) {
                return true;
            }
        }
        return (section == "D" || section.empty()) && findLabelled(mNavaids, ident, icaoCode, info);
    }

    // Stops at the first table that knows the identifier: ABC gives its two waypoints but not the
    // navaid. The points are appended, not assigned.
    bool findAllFixesByIdent(const std::string& ident, std::vector<nav::NavPointInfo>& points) override {
        for (const auto* table : {&mWaypoints, &mNavaids, &mAirports}) {
            const auto found = table->find(ident);
            if (found != table->end()) {
                points.insert(points.end(), found->second.begin(), found->second.end());
                return true;
            }
        }
        return false;
    }

    // This world has no procedures, so both lookups fail and leave the vector alone.
    bool findArrivalProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    bool findDepartureProcedure(const std::string&, std::vector<std::string>&) override { return false; }

private:
    using Table = std::map<std::string, std::vector<nav::NavPointInfo>>;

    static nav::NavPointInfo point(const std::string& ident, const std::string& label, double lat, double lon) {
        nav::NavPointInfo info;
        info.ident = ident;
        info.label = label;
        info.position = LatLon(lat, lon);
        return info;
    }
    static nav::AirwayLeg leg(int sequence, const std::string& fix, const std::string& icao, char restriction,
                              const std::string& section) {
        nav::AirwayLeg leg;
        leg.sequenceNumber = sequence;
        leg.fixIdent = fix;
        leg.fixIcaoCode = icao;
        leg.directionRestriction = restriction;
        leg.fixSection = section;
        return leg;
    }
    // The identifier alone is not enough, the label has to match exactly: ABC with EG skips the LK
    // entry and gives 52.0, -1.0.
    static bool findLabelled(const Table& table, const std::string& ident, const std::string& label,
                             nav::NavPointInfo& info) {
        const auto found = table.find(ident);
        if (found == table.end()) {
            return false;
        }
        for (const nav::NavPointInfo& candidate : found->second) {
            if (candidate.label == label) {
                info = candidate;
                return true;
            }
        }
        return false;
    }
    void addWaypoint(const std::string& ident, const std::string& icao, double lat, double lon) {
        mWaypoints[ident].push_back(point(ident, icao, lat, lon));
    }
    void addNavaid(const std::string& ident, const std::string& icao, double lat, double lon) {
        mNavaids[ident].push_back(point(ident, icao, lat, lon));
    }

    Table mAirports;
    Table mWaypoints;
    Table mNavaids;
    std::map<std::string, std::vector<nav::AirwayLeg>> mAirways;
};

}  // namespace kivtest
