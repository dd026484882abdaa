#pragma once

#include "navdata/airac/AirwayLeg.h"
#include "navdata/airac/CruiseLevelRecords.h"
#include "navdata/airac/DatabasePlaceRefusal.h"
#include "navdata/airac/NavPointInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nav {

/// Kinds of navigation point, as the kinds lists of the look-ups name them.
enum navPointKind : int { kAirport = 0, kWaypoint = 1, kNavaid = 2 };

/// The one entry to the navigation data for the rest of the program. Failures of the
/// underlying queries reach the caller as the `AiracDataManagerError` family.
///
/// The look-ups of the flight-plan parsers must be implemented; the other operations have
/// neutral answers (nothing found, no data, no request) so that a stand-in serving only the
/// parsers stays small. `AiracDataManager` implements them all.
class IAiracDataManager {
public:
    virtual ~IAiracDataManager() = default;

    /// Asks each kind in list order; true at the first kind that finds the identifier.
    virtual bool findNavPoint(const std::string& ident, NavPointInfo& info, const std::vector<int>& kinds) = 0;
    /// Appends the legs of an airway in ascending sequence; nothing for an unknown airway.
    virtual void getAirwayLegs(const std::string& routeIdent, std::vector<AirwayLeg>& legs) = 0;
    /// Section "E" asks the waypoints, "D" the navaids, empty both (waypoints first).
    virtual bool findFixBySection(const std::string& ident, const std::string& icaoCode, const std::string& section,
                                  NavPointInfo& info) = 0;
    /// Appends every waypoint of the identifier, or every navaid when no waypoint has it, or
    /// every aerodrome when neither has it.
    virtual bool findAllFixesByIdent(const std::string& ident, std::vector<NavPointInfo>& points) = 0;
    /// Terminal procedures are not in the navigation data: both always answer false.
    virtual bool findArrivalProcedure(const std::string& text, std::vector<std::string>& fixes) = 0;
    virtual bool findDepartureProcedure(const std::string& text, std::vector<std::string>& fixes) = 0;

    /// The first parameter is kept for callers; the second is the level ceiling in feet.
    virtual void setConstraintParameters(int first, int levelCeiling) {
        static_cast<void>(first);
        static_cast<void>(levelCeiling);
    }
    /// Cruise levels per plan point; false, output untouched, without usable airway data.
    virtual bool applySystemConstraints(const std::vector<ConstraintWaypoint>& waypoints, CruiseLevelLists& out) {
        static_cast<void>(waypoints);
        static_cast<void>(out);
        return false;
    }
    /// Appends the hits of each kind in list order; nothing for an empty text.
    virtual void searchNavPoints(const std::string& text, std::vector<SearchResultEntry>& results,
                                 const std::vector<int>& kinds) {
        static_cast<void>(text);
        static_cast<void>(results);
        static_cast<void>(kinds);
    }
    /// Replaces the output by the cached points of the category, kind by kind: pass one kind.
    virtual void getCachedNavPoints(int category, std::vector<NavPointInfo>& points, const std::vector<int>& kinds) {
        static_cast<void>(category);
        static_cast<void>(points);
        static_cast<void>(kinds);
    }
    virtual bool findAirportInBox(const LatLon& centre, const LatLon& halfExtents, std::string& ident) {
        static_cast<void>(centre);
        static_cast<void>(halfExtents);
        static_cast<void>(ident);
        return false;
    }
    /// Appends to each entry the airways through its fix.
    virtual void getAirwaysOfFixes(std::vector<FixAirways>& fixes) { static_cast<void>(fixes); }

    /// What there is to offer the crew: the current database is not valid, or the ground service announced
    /// new data, and no request for that cycle is already on its way.
    virtual bool isNewDataAvailable() { return false; }
    /// Asks for the current cycle when it is not valid, then for the next when it is not stored; a cycle
    /// already on its way is not asked for again.
    virtual void requestMissingData() {}
    virtual void requestAllData() {}
    /// Data is missing, whether or not it is on its way.
    virtual bool isDownloadNeeded() { return false; }
    /// "%Y-%m-%d" texts of both cycles; each valid-to is the day after the last valid day.
    virtual void getCycleDates(std::string& currentFrom, std::string& currentTo, std::string& nextFrom,
                               std::string& nextTo) {
        static_cast<void>(currentFrom);
        static_cast<void>(currentTo);
        static_cast<void>(nextFrom);
        static_cast<void>(nextTo);
    }
    /// "%Y%m%d".
    virtual std::string getCurrentValidFrom() { return {}; }
    virtual std::string getCurrentCycle() { return {}; }
    /// False while no navigation database is in force (none downloaded yet, or none found).
    virtual bool hasNavigationData() { return true; }
    /// True when the navigation database found at start could not be read, until a download
    /// replaces it.
    virtual bool isDatabaseUnreadable() { return false; }
    /// True while no download can take the navigation database's place: the file was found damaged and the
    /// program may not move it, or its place cannot take a new file.
    virtual bool isDatabaseUnreplaceable() { return false; }
    /// Where the current navigation database file is; empty when none is configured.
    virtual std::string getDatabasePath() { return {}; }
    /// What the crew was last told stops a new navigation database: which file refused, and why. None when
    /// nothing was refused, or no longer is.
    virtual std::optional<DatabasePlaceRefusal> getPlaceRefusal() { return std::nullopt; }
    /// Since when a navigation database asked for is on its way (first sent, in seconds of the time source);
    /// none while none is.
    virtual std::optional<std::int64_t> downloadAwaitedSince() { return std::nullopt; }
};

}  // namespace nav
