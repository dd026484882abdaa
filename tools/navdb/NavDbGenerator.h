#pragma once

#include <string>
#include <vector>

namespace navdb {

/// What goes into a generated navigation database.
struct GeneratorOptions {
    /// "at": every airport IFR capable (one distinct capability); "ba": some are not.
    std::string kind = "at";
    int cycle = 2401;
    /// Dates written "%Y-%m-%d" into `validity`.
    std::string validFrom = "2024-01-25";
    std::string validTo = "2024-02-21";
    std::string marketSegment = "EUR";
    /// The hand-written sample world.
    bool sample = true;
    /// Extra generated rows, for load and speed tests.
    int syntheticAirports = 0;
    int syntheticWaypoints = 0;
    int syntheticAirwayLegs = 0;
    unsigned seed = 1;
};

/// Writes a navigation database in the supplier's schema, replacing the file; throws
/// std::runtime_error when it cannot.
void generateDatabase(const std::string& path, const GeneratorOptions& options);

/// The 4-letter identifier of the n-th generated airport, the 5-letter one of the n-th waypoint.
std::string syntheticAirportIdent(int index);
std::string syntheticWaypointIdent(int index);
/// The identifier of the n-th generated airway.
std::string syntheticRouteIdent(int index);
/// Legs per generated airway.
constexpr int kSyntheticLegsPerRoute = 20;

enum class PayloadFormat { Zlib, Gzip };

std::vector<char> compressBytes(const std::vector<char>& bytes, PayloadFormat format);
std::vector<char> readFileBytes(const std::string& path);
/// The payload of a cycle-download reply: the response code as one byte, then the compressed file.
std::vector<char> downloadReplyPayload(signed char responseCode, const std::string& databasePath, PayloadFormat format);

}  // namespace navdb
