#pragma once

#include <string>
#include <vector>

namespace navdb {

struct SampleAirport {
    std::string ident;
    std::string iata;
    std::string name;
    double latitude;
    double longitude;
    double longestRunway;
    double secondLongestRunway;
    double elevation;
    std::string timeZone;
    std::string ilsCategory;
    std::string glsCategory;
    /// Written as "Y" in an "at" database; "ba" databases keep "N" where it is given.
    std::string ifrCapability;
    /// The lower number of the main runway, whose end into the wind the demo's D-ATIS names.
    int mainRunway;
};

struct SamplePoint {
    std::string ident;
    std::string icaoCode;
    double latitude;
    double longitude;
    /// Waypoint type or navaid class.
    std::string type;
    int visibility;
};

struct SampleLeg {
    std::string routeIdent;
    std::string segmentIdent;
    int sequenceNumber;
    std::string fixIdent;
    std::string fixIcaoCode;
    std::string directionRestriction;
    /// "E" waypoint, "D" navaid.
    std::string fixSection;
    std::string cruiseTableIdent;
    std::string minAltitude;
    std::string maxAltitude;
    int magneticVariation;
};

struct SampleCruiseRow {
    std::string sequence;
    std::string tableIdent;
    int courseFrom;
    int courseTo;
    std::string magTrue;
    /// Four groups of (from, separation, to) in feet; "NULL" ends the list.
    std::vector<std::string> levels;
};

/// A small hand-written world: airports of Europe, the North Atlantic and the South Pacific,
/// identifiers repeated in different regions, points on both sides of the 180 degree meridian.
const std::vector<SampleAirport>& sampleAirports();
const std::vector<SamplePoint>& sampleWaypoints();
const std::vector<SamplePoint>& sampleNavaids();
/// Legs are listed in storage order, which is not their sequence order.
const std::vector<SampleLeg>& sampleAirwayLegs();
const std::vector<SampleCruiseRow>& sampleCruiseRows();

}  // namespace navdb
