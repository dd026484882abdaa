#pragma once

#include "flightplan/parsers/FileParser.h"

namespace zuz::fplparser {

/// Reads a compact JSON route (departure, destination, points) and writes a plan as a JSON
/// summary. The two documents differ: the summary is not a route the reader accepts.
class JsonParser final : public FileParser {
public:
    int GetType() override { return kFormatJson; }
    /// -1 when read; 0 when not; the offset of a syntax error otherwise.
    int ParseText(const std::string& text, TFlightPlanElements& record) override;
    bool WriteText(const TFlightPlanElements& record, std::string& text) override;
};

}  // namespace zuz::fplparser
