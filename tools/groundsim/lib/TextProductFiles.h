#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace groundsim {

/// The text products Kiv decodes (airport reports, forecasts and D-ATIS, SIGMETs,
/// PIREPs) written as the ground service delivers them: '#'-separated records for
/// the airports and the area of a coverage tile, the same for the same tile and
/// issue time. Positions and airports come from the sample navigation data; a tile
/// without a sample airport gets one made-up station at its centre. The reports of one
/// station agree with each other and with the season (StationWeather); a SIGMET names
/// the real FIR it is drawn in.
class TextProductFiles {
public:
    /// A flight information region SIGMETs are issued for, as a box inside it (degrees).
    struct Fir {
        const char* ident;
        const char* name;
        double south;
        double west;
        double north;
        double east;
    };
    /// The regions that get SIGMETs: each in the file of the tile that holds its centre.
    static const std::vector<Fir>& firs();

    /// Whether the product's files are text records.
    static bool isTextProduct(const std::string& product);
    /// The start of the product's file names, which tells the airport-weather reader
    /// which kind of record a file holds: "tafs" for forecasts, "datis" for D-ATIS,
    /// the product name otherwise.
    static std::string fileStem(const std::string& product);
    /// The file of a tile (or of a fragment named by an airport or a tile id) for the
    /// issue time, seconds since 1970.
    static std::string content(const std::string& product, const std::string& tileOrItem, std::int64_t issueTime);
};

}  // namespace groundsim
