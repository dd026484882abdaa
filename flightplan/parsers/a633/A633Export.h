/*
 * Declares a writer that turns one flight-plan record into XML text. Export drives the protected
 * methods, one for each section plus shared ones for airports, values and waypoints. They are
 * virtual, so a derived class can change one part of the document while the order of the sections
 * stays fixed.
 */
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <string>

struct AirportData;
struct FlightPlanWaypoint;
struct TFlightPlanElements;

namespace zuz::fplparser {

/// Writes a plan as an ARINC 633 flight-plan document, the subset the reader understands.
class A633Export {
public:
    A633Export();
    A633Export(const A633Export&) = delete;
    A633Export& operator=(const A633Export&) = delete;
    virtual ~A633Export() = default;

    /// Replaces the text with the document; always true.
    bool Export(const TFlightPlanElements& plan, std::string& text);

protected:
    virtual void writeM633Header(const TFlightPlanElements& plan, xmlNode* root);
    virtual void writeSupplementaryHeader(const TFlightPlanElements& plan, xmlNode* root);
    virtual void writeFlightPlanHeader(const TFlightPlanElements& plan, xmlNode* root);
    virtual void writeFuelHeader(const TFlightPlanElements& plan, xmlNode* root);
    virtual void writeWeightHeader(const TFlightPlanElements& plan, xmlNode* root);
    // Sets the private departure time that writeWaypoint reads. An override has to call this
    // version, or cumulated flight times are measured from whatever was set before, at first 0,
    // which omits them.
    virtual void writeWaypoints(const TFlightPlanElements& plan, xmlNode* root);
    virtual void writeFlightPlanSummary(const TFlightPlanElements& plan, xmlNode* root);
    virtual void writeAirportDataList(const TFlightPlanElements& plan, xmlNode* root);
    virtual xmlNode* writeAirportData(const AirportData& airport, const std::string& function,
                                      const std::string& runway, xmlNode* parent);
    virtual xmlNode* writeValue(const std::string& value, const std::string& unit, xmlNode* parent);
    virtual xmlNode* writeWaypoint(const FlightPlanWaypoint& waypoint, xmlNode* parent);
    virtual xmlNode* writeFunction(const std::string& function, xmlNode* parent);

private:
    // Has to stay declared before mSchemaLocation, whose initializer reads it; members are
    // initialized in the order of declaration.
    std::string mNamespace;
    std::string mSchemaInstanceNamespace;
    std::string mSchemaLocation;
    /// Scheduled departure of the plan being written; 0 when it has none.
    std::int64_t mScheduledDeparture = 0;
};

}  // namespace zuz::fplparser
