/*
 * Supplies two complete XML flight plans as string constants, for tests to feed to the parser as
 * they stand or to copy into a std::string and edit first. The header holds data and no logic, and
 * inline constexpr lets several test files include it without a clash of definitions. Both
 * literals begin with their first tag directly after the raw string's opening bracket, because an
 * XML declaration is valid only at byte 0 of a document. A raw string ends at the first closing
 * bracket followed by a double quote, so that pair must not appear inside the XML.
 */
#pragma once

// ARINC 633 documents written for the tests: one with the usual element names and every
// field, one with the alternative names and forms.

namespace kivtest::a633 {

// Tests find and replace pieces of this text, such as FP-1, UTF-8, the first Frankfurt and the
// bare Other element, so changing their spelling or order breaks those edits. The five Waypoint
// elements of the main route are read as four waypoints: the two BOD entries in a row count once,
// and S1 comes out at index 2. Coordinates given as attributes are in arc-seconds: latitude 180000
// / 3600 is 50 degrees and longitude -36000 / 3600 is -10. The text is pure ASCII, so it can be
// declared as another ASCII-based encoding without converting it.
inline constexpr const char* kFullPlan = R"(<?xml version="1.0" encoding="UTF-8"?>
<FlightPlan xmlns="http://aeec.aviation-ia.net/633" flightPlanId="FP-1">
  <M633Header versionNumber="7" timestamp="20260101T000000"/>
  <M633SupplementaryHeader>
    <Flight flightOriginDate="2026-03-05" scheduledTimeOfDeparture="2026-03-05T14:25:00Z">
      <FlightIdentification>
        <FlightIdentifier>XY123</FlightIdentifier>
        <FlightNumber airlineIATACode="XY" number="123"><CommercialFlightNumber>XY123</CommercialFlightNumber></FlightNumber>
      </FlightIdentification>
      <DepartureAirport airportName="Frankfurt" airportFunction="DepartureAirport">
        <AirportICAOCode>EDDF</AirportICAOCode><AirportIATACode>FRA</AirportIATACode>
      </DepartureAirport>
      <ArrivalAirport airportName="Sydney">
        <AirportICAOCode>YSSY</AirportICAOCode><AirportIATACode>SYD</AirportIATACode>
      </ArrivalAirport>
    </Flight>
    <Aircraft aircraftRegistration="D-ABCD"><AircraftModel><AircraftICAOType>A320</AircraftICAOType></AircraftModel></Aircraft>
  </M633SupplementaryHeader>
  <FlightPlanHeader>
    <PerformanceFactor>1.5</PerformanceFactor>
    <RouteInformation>
      <InitialAltitude><Value unit="m">10670</Value></InitialAltitude>
      <CruiseProcedure><CostIndex><Value>35</Value></CostIndex></CruiseProcedure>
      <RouteDescription>DCT ABC UL9 DEF</RouteDescription>
    </RouteInformation>
  </FlightPlanHeader>
  <ContingencyPolicy><EnrouteAlternateAirport airportName="Munich"><AirportICAOCode>EDDM</AirportICAOCode></EnrouteAlternateAirport></ContingencyPolicy>
  <FuelHeader>
    <TripFuel><EstimatedWeight><Value unit="kg">5000.5</Value></EstimatedWeight></TripFuel>
    <TakeOffFuel><EstimatedWeight><Value unit="kg">7000</Value></EstimatedWeight></TakeOffFuel>
    <TaxiFuel><EstimatedWeight><Value unit="kg">200</Value></EstimatedWeight></TaxiFuel>
  </FuelHeader>
  <WeightHeader><ZeroFuelWeight><EstimatedWeight><Value unit="t">60</Value></EstimatedWeight></ZeroFuelWeight></WeightHeader>
  <Waypoints>
    <Waypoint waypointId="EDDF" waypointName="FRANKFURT" countryICAOCode="ED" waypointLongName="Frankfurt Main">
      <Coordinates latitude="180000" longitude="-36000"/>
      <Airway type="Airway">UL9</Airway>
      <Altitude><EstimatedAltitude><Value unit="ft">35000</Value></EstimatedAltitude></Altitude>
      <MinimumSafeAltitude><Value unit="ft/100">55</Value></MinimumSafeAltitude>
      <MachNumber><EstimatedMachNumber><Value>0.78</Value></EstimatedMachNumber></MachNumber>
      <TrueAirSpeed><Value unit="m/s">250</Value></TrueAirSpeed>
      <Tracks><OutboundTrack><Value unit="deg" type="true">271</Value></OutboundTrack></Tracks>
      <RemainingGroundDistance><Value unit="km">1234</Value></RemainingGroundDistance>
      <CumulatedFlightTime><EstimatedTime><Value>PT0H</Value></EstimatedTime></CumulatedFlightTime>
      <TimeOverWaypoint><EstimatedTime><Value>2026-03-05T14:25:00Z</Value></EstimatedTime></TimeOverWaypoint>
      <RemainingFlightTime><EstimatedTime><Value>PT2H</Value></EstimatedTime></RemainingFlightTime>
      <FuelOnBoard><EstimatedWeight><Value unit="kg">7000</Value></EstimatedWeight></FuelOnBoard>
      <Function>TopOfClimb</Function>
      <AltitudeConstraint type="AT_ABOVE">FL100</AltitudeConstraint>
      <SpeedConstraint type="AT" speedType="Mach">0.80</SpeedConstraint>
      <OddEvenRestriction>true</OddEvenRestriction>
    </Waypoint>
    <Waypoint waypointId="BOD"/>
    <Waypoint waypointId="BOD" waypointName="BOD"><Coordinates latitude="3600" longitude="3600"/></Waypoint>
    <Other/>
    <Waypoint waypointId="S1"><Coordinates>S3352.5 W15112.5</Coordinates>
      <SpeedConstraint type="AT" speedType="IAS">250</SpeedConstraint><Function>Unknown</Function>
      <Airway type="SID">RNV1</Airway></Waypoint>
    <Waypoint><WPT>NAMED</WPT><Coordinates>N4807.5 E01134.5</Coordinates></Waypoint>
  </Waypoints>
  <FlightPlanSummary>
    <ScheduledTimeOfArrival>2026-03-06T08:00:00Z</ScheduledTimeOfArrival>
    <OutTime><EstimatedTime><Value>2026-03-05T14:25:00Z</Value></EstimatedTime></OutTime>
    <InTime><EstimatedTime><Value>2026-03-06T07:55:00Z</Value></EstimatedTime></InTime>
    <TaxiOutTime><EstimatedTime><Value>PT15M</Value></EstimatedTime></TaxiOutTime>
  </FlightPlanSummary>
  <SuitableAirport airportName="Suit"><ICAOCd>LOWW</ICAOCd><IATACd>VIE</IATACd></SuitableAirport>
  <AlternateRoute><Waypoints>
    <Waypoint waypointId="ALT1"><Coordinates latitude="0" longitude="0"/></Waypoint>
  </Waypoints></AlternateRoute>
  <ContingencySavingHeader airportName="Cont"><AirportICAOCode>EDDK</AirportICAOCode></ContingencySavingHeader>
  <AirportDataList>
    <AirportData><Airport airportFunction="DepartureAirport"><AirportICAOCode>EDDF</AirportICAOCode></Airport>
      <PlannedRunway>25C</PlannedRunway><TerminalProcedure>OBOKA1G</TerminalProcedure></AirportData>
    <AirportData><Airport airportFunction="ArrivalAirport"><AirportICAOCode>YSSY</AirportICAOCode></Airport>
      <PlannedRunway>34L</PlannedRunway></AirportData>
    <AirportData><Airport airportFunction="Alternate"><AirportICAOCode>YSCB</AirportICAOCode></Airport>
      <PlannedRunway>35</PlannedRunway></AirportData>
  </AirportDataList>
</FlightPlan>)";

/// Alternative element names, the COORD form, and many optional elements left out.
inline constexpr const char* kAlternativePlan = R"(<FlightPlan flightPlanId="ALT">
  <M633SuppHeader><Aircraft/><FlightNumber/></M633SuppHeader>
  <DepartureAirport airportName="Nowhere"/>
  <DestinationAirport><ICAOCd>LKPR</ICAOCd><IATACd>PRG</IATACd></DestinationAirport>
  <FlightPlanHeader><InitialAltitude><Value unit="ft/100">350</Value></InitialAltitude></FlightPlanHeader>
  <CruiseProcedure><CostIndex><Value>abc</Value></CostIndex></CruiseProcedure>
  <Waypoints>
    <Waypoint waypointId="W1" waypointName="W1">
      <COORD><LAT deg="50" min="30" hundredthMin="50"/><LONG deg="-10" min="0" hundredthMin="0"/></COORD>
      <Tropopause><Value unit="ft/1000">36</Value></Tropopause>
      <CumulatedFlightTime><EstimatedTime><Value>2026-01-01T10:00:00Z</Value></EstimatedTime></CumulatedFlightTime>
    </Waypoint>
    <Waypoint waypointId="W2" waypointName="W2"/>
  </Waypoints>
</FlightPlan>)";

}  // namespace kivtest::a633
