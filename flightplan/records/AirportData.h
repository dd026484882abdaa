#pragma once

#include <string>
#include <utility>

/// One airport of a flight plan. "N/A" in a text marks a value the source did not give.
struct AirportData {
    AirportData() = default;
    AirportData(int index, std::string name, std::string function, std::string icaoCode, std::string iataCode,
                std::string extraText)
        : index(index),
          airportName(std::move(name)),
          airportFunction(std::move(function)),
          airportIcaoCode(std::move(icaoCode)),
          airportIataCode(std::move(iataCode)),
          airportExtraText(std::move(extraText)) {}

    bool operator==(const AirportData& other) const = default;

    int index = 0;
    std::string airportName;
    std::string airportFunction;
    std::string airportIcaoCode;
    std::string airportIataCode;
    /// Identifier of the plan the airport was read with.
    std::string airportExtraText;
};

/// The place-holder readers copy where the source names no airport.
extern const AirportData noAirport;
