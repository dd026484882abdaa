#pragma once

#include "flightplan/parsers/FileParser.h"

#include <libxml/tree.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct AirportData;
struct FlightPlanWaypoint;

namespace zuz::fplparser {

/// Reads ARINC 633 flight-plan documents. Tolerant: only `FlightPlan` and the
/// supplementary header are required; anything else missing is defaulted or logged and
/// left for post-processing to judge.
class A633Parser final : public FileParser {
public:
    A633Parser();

    int GetType() override { return kFormatArinc633; }
    int ParseText(const std::string& text, TFlightPlanElements& record) override;
    bool WriteText(const TFlightPlanElements& record, std::string& text) override;

private:
    bool readPlan(xmlNode* root, TFlightPlanElements& record);
    AirportData readAirport(xmlNode* element, const std::string& flightPlanId);
    void readRunwaysAndProcedures(xmlNode* list, TFlightPlanElements& record);
    void readSummary(xmlNode* summary, TFlightPlanElements& record);
    bool readCostIndex(xmlNode* root, TFlightPlanElements& record);
    void readWaypoints(xmlNode* waypoints, std::vector<FlightPlanWaypoint>& out, const std::string& flightPlanId);
    FlightPlanWaypoint readWaypoint(xmlNode* element);
    /// Keeps what the plan lacks for the plan's one log line.
    void noteMissing(const std::string& what);

    int mPlanCount = 0;
    int mAirportCount = 0;
    int mWaypointCount = 0;
    /// Scheduled departure of the plan being read; 0 when it has none.
    std::int64_t mScheduledDeparture = 0;
    /// What the plan being read lacks, in the order met, with how often.
    std::vector<std::pair<std::string, int>> mMissing;
};

}  // namespace zuz::fplparser
