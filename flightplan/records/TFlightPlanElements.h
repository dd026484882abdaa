#pragma once

#include "flightplan/records/AirportData.h"
#include "flightplan/records/FlightPlanWaypoint.h"

#include <list>
#include <string>
#include <vector>

struct FlightPlanTimes {
    bool operator==(const FlightPlanTimes& other) const = default;

    std::string scheduledTimeOfArrival;
    std::string estimatedOutTime;
    std::string estimatedInTime;
};

struct AircraftIdentity {
    bool operator==(const AircraftIdentity& other) const = default;

    std::string aircraftRegistration;
    std::string aircraftModel;
    std::string aircraftIcaoType;
};

struct DepartureArrival {
    bool operator==(const DepartureArrival& other) const = default;

    std::string flightOriginDate;
    std::string scheduledTimeOfDeparture;
    AirportData departureAirport;
    AirportData arrivalAirport;
};

struct RouteInformation {
    bool operator==(const RouteInformation& other) const = default;

    std::string routeText1;
    std::string routeText2;
    /// The initial cruising level as written.
    double initialAltitude = 0.0;
    std::string routeText3;
    /// The route as item 15 of an ICAO flight-plan message.
    std::string routeDescription;
    /// 0 hundreds of feet ("F"), 1 "S", 2 "A", 3 "M".
    int initialAltitudeUnit = 0;
};

/// A parsed flight plan: a plain value, copied member by member.
struct TFlightPlanElements {
    bool operator==(const TFlightPlanElements& other) const = default;

    bool auxFlag = false;
    /// Set after a successful parse.
    bool valid = false;
    int sequenceNumber = 0;
    std::string flightPlanId;
    FlightPlanTimes summaryTimes;
    AircraftIdentity aircraft;
    /// The call sign.
    std::string flightIdentifier;
    DepartureArrival departureArrival;
    RouteInformation route;
    /// Departure to destination, in flying order.
    std::vector<FlightPlanWaypoint> waypoints;
    std::vector<FlightPlanWaypoint> alternateRoute;
    AirportData suitableAirport;
    AirportData adequateAirport;
    AirportData enrouteAlternateAirport;
    AirportData contingencyAirport;
    std::string airlineIataCode;
    std::string commercialFlightNumber;
    int versionNumber = 0;
    std::string departureRunway;
    std::string arrivalRunway;
    std::string departureProcedure;
    std::string arrivalProcedure;
    /// ISO 8601 UTC.
    std::string outTime;
    std::string inTime;
    std::string taxiOutTime;
    double tripFuel = 0.0;
    std::string tripFuelUnit;
    double zeroFuelWeight = 0.0;
    std::string zeroFuelWeightUnit;
    double takeOffFuel = 0.0;
    std::string takeOffFuelUnit;
    double taxiFuel = 0.0;
    std::string taxiFuelUnit;
    int costIndex = 0;
    double performanceFactor = 0.0;
    double auxNumber = 0.0;
    /// Airports the application lists beside departure and arrival.
    std::list<AirportData> extraAirports;
    /// Alternate aerodromes of the plan.
    std::list<AirportData> alternateAirports;
};
