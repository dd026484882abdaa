#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace zuz::fplparser {

/// Error codes of the ICAO parser; the same numbers reach the GUI's messages.
enum IcaoErrorCode : int {
    kIcaoNoNavigationData = 0,
    kIcaoNoMessage = 1,
    kIcaoMissingDash = 3,
    kIcaoBadDeparture = 4,
    kIcaoBadRouteElement = 5,
    kIcaoVfr = 6,
    kIcaoAirway = 8,
    kIcaoBadDestination = 9,
    /// A point-bearing-distance element whose bearing is above 360 degrees.
    kIcaoBadBearing = 10,
    /// The route item is empty or opens with a malformed cruising speed and level group.
    kIcaoBadSpeedLevel = 11,
    /// The plan is larger than any real plan: more waypoints, alternates, legs of the airways
    /// it names or characters in a kept name than the reader takes.
    kIcaoPlanTooLarge = 12,
};

/// A failure of the ICAO grammar with its code and the byte position where it was found.
class IcaoFplException : public std::exception {
public:
    IcaoFplException(int code, std::uint32_t position, std::string detail = {});

    const char* what() const noexcept override { return mMessage.c_str(); }
    int code() const { return mCode; }
    std::uint32_t position() const { return mPosition; }
    const std::string& detail() const { return mDetail; }

private:
    int mCode;
    std::uint32_t mPosition;
    std::string mDetail;
    std::string mMessage;
};

}  // namespace zuz::fplparser
