#pragma once

#include "flightplan/parsers/IcaoFplException.h"
#include "flightplan/parsers/PlanLimits.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct FlightPlanWaypoint;
struct TFlightPlanElements;

namespace nav {
class IAiracDataManager;
struct NavPointInfo;
}  // namespace nav

namespace zuz::fplparser {

/// The parse engine of ICAO flight-plan messages and their fragments. Holds the state of one
/// parse: callers serialise its use. Every failure is thrown as `ICAOFPLExc`.
class FullICAOFPLParser {
public:
    using ICAOFPLExc = IcaoFplException;

    /// Alternates read in item 16. ICAO allows two there (more go to item 18); each costs a
    /// look-up, so a destination item must not name hundreds of thousands of them.
    static constexpr std::size_t kMaxAlternates = 16;
    /// Characters of a text the plan keeps whole: the aircraft identification (seven at most
    /// in a real plan), and the aerodrome names of DEP/ and DEST/. Each is kept twice and
    /// shown or sent on, the identification in every flight-plan request.
    static constexpr std::size_t kMaxKeptTextLength = kMaxPlanTextLength;

    void setNavigationData(nav::IAiracDataManager* navigation) { mNavigation = navigation; }
    nav::IAiracDataManager* navigationData() const { return mNavigation; }

    /// A whole message opening with "(FPL".
    void parseMessage(const std::string& text, TFlightPlanElements& record);
    /// The departure item alone: aerodrome and time, then white space or a dash.
    void parseDeparture(const std::string& text, TFlightPlanElements& record);
    /// The route item alone; a dash is allowed only as its last character.
    void parseRoute(const std::string& text, TFlightPlanElements& record);
    /// The destination item alone, with its alternates.
    void parseDestination(const std::string& text, TFlightPlanElements& record);

    /// The airport of a designator as a route waypoint.
    static FlightPlanWaypoint airportWaypoint(const nav::NavPointInfo& airport);

private:
    void begin(const std::string& text, TFlightPlanElements& record);
    const std::string& text() const { return *mInput; }
    /// Reads item 13 at the position; returns the next dash after the group.
    std::size_t readDeparture(std::size_t pos);
    /// Reads item 16 at the position; returns the position after its last alternate.
    std::size_t readDestination(std::size_t pos);
    void readOtherInformation(std::size_t pos);
    /// The text of an item 18 indicator ("DEP", "DEST") found from the position on, up to the
    /// next indicator; empty when the message has none.
    std::string otherInformation(std::size_t from, const std::string& indicator) const;
    bool readAerodromeTime(std::size_t pos, std::string& aerodrome, std::string& time) const;
    bool findAirport(const std::string& designator, nav::NavPointInfo& airport) const;
    /// Throws the code of an unknown aerodrome, or code 0 when there is no navigation data.
    [[noreturn]] void refuseAerodrome(int code, std::size_t pos) const;
    /// Appends an aerodrome of item 13 or 16 (which starts at the position) to the route.
    void appendAerodrome(const nav::NavPointInfo& airport, std::size_t pos);

    const std::string* mInput = nullptr;
    TFlightPlanElements* mRecord = nullptr;
    /// Flight level in force while the route is read.
    double mCurrentLevel = 0.0;
    nav::IAiracDataManager* mNavigation = nullptr;
};

}  // namespace zuz::fplparser
