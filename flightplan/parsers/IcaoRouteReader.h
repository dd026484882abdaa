#pragma once

#include "flightplan/parsers/PlanLimits.h"
#include "navdata/airac/AirwayLeg.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct FlightPlanWaypoint;
struct TFlightPlanElements;

namespace nav {
class IAiracDataManager;
}

namespace zuz::fplparser {

/// Reads item 15 of an ICAO message into waypoints: speed and level groups, named points,
/// coordinates, route words and airways expanded fix by fix. Throws `IcaoFplException`.
class IcaoRouteReader {
public:
    /// Legs of the different airways one route names, in all. Real routes name a few dozen
    /// airways of at most a few hundred legs each; every airway named is kept for the parse.
    static constexpr std::size_t kMaxAirwayLegs = 4 * kMaxPlanWaypoints;

    IcaoRouteReader(const std::string& text, TFlightPlanElements& record, double& currentLevel,
                    nav::IAiracDataManager& navigation);

    /// Reads from the position; returns the dash that ends the route item, or the length.
    std::size_t read(std::size_t start);

private:
    using Legs = std::vector<nav::AirwayLeg>;
    struct Element {
        std::size_t begin;
        std::size_t end;
    };
    struct Group {
        std::size_t end;
        /// Empty for a VFR level.
        std::optional<double> number;
        int unit;
    };

    Element elementAt(std::size_t pos) const;
    std::string textOf(const Element& element) const;
    /// A speed/level group within [pos, limit); sets the level in force.
    std::optional<Group> readGroup(std::size_t pos, std::size_t limit);
    /// A second cruise-climb level or "PLUS" within [pos, limit); its end, or nothing.
    std::optional<std::size_t> readSecondLevel(std::size_t pos, std::size_t limit);
    void readOpeningGroup(const Group& group);
    /// Reads the element as a point (with a group when it holds one) and appends it;
    /// returns where reading goes on, or nothing when the element is no point.
    std::optional<std::size_t> readPointElement(const Element& element);
    /// position: where the identifier starts in the text, for a refusal that names it.
    std::optional<FlightPlanWaypoint> resolvePoint(const std::string& ident, std::size_t position) const;
    /// position: where the element that adds the point starts.
    void appendPoint(const FlightPlanWaypoint& waypoint, std::size_t position);
    /// Refuses the plan, at the element that starts at the position, when it would hold more
    /// than the waypoints of any real plan.
    void refuseBeyondWaypointBound(std::size_t waypoints, std::size_t position) const;
    /// Words that may stand anywhere and add no point: "DCT", changes of flight rules
    /// ("IFR", "VFR") and of traffic kind ("OAT", "GAT"), "IFPSTOP" and "IFPSTART".
    bool isRuleWord(const Element& element) const;
    /// Track and stay words, which may follow a point.
    bool isRouteWord(const Element& element) const;
    /// The truncation indicator "T": the route ends there.
    bool isTruncation(const Element& element) const;
    /// Named the way standard departures and arrivals are ("LNZ1A"), or "SID" or "STAR".
    bool isProcedureDesignator(const Element& element) const;
    /// The legs of the airway the element names, or null when it names none. Each airway is
    /// asked for once in a parse: walked back and forth, it costs a walk, not a query.
    const Legs* airwayLegs(const Element& element);
    /// position: where the point that ends the airway starts.
    bool expandPendingAirway(std::size_t position);
    /// Joins an airway that opens the route at its fix nearest to the departure aerodrome and
    /// follows it to the point just read (which starts at the position); false leaves the
    /// route as it was.
    bool joinOpeningAirway(const Legs& legs, std::size_t position);
    /// Shaped like a speed and level group ("N0450f350", "X0420F350", "312400"), not like a name.
    bool looksLikeSpeedLevel(const Element& element) const;
    bool isCoordinatePair(const Element& element) const;

    const std::string& mText;
    TFlightPlanElements& mRecord;
    double& mCurrentLevel;
    nav::IAiracDataManager& mNavigation;
    /// The airways named so far, by identifier, and their legs counted together.
    std::map<std::string, Legs> mAirways;
    std::size_t mAirwayLegs = 0;
    /// Both point into `mAirways`.
    const Legs* mPendingAirway = nullptr;
    /// An airway that stands before the first point, waiting for that point.
    const Legs* mOpeningAirway = nullptr;
    bool mPointRead = false;
};

}  // namespace zuz::fplparser
