#pragma once

#include <string>

struct TFlightPlanElements;

namespace zuz::fplparser {

/// Format numbers that `IFplParser::GetType` answers.
enum FplFormat : int { kFormatArinc633 = 1, kFormatIcao = 3, kFormatJson = 4 };

/// A flight-plan format. Parse results: negative (-1) when the text was read, otherwise 0 or
/// the position of the failure; callers test "result < 0".
class IFplParser {
public:
    virtual ~IFplParser() = default;
    virtual int GetType() = 0;
    virtual int ParseFile(const std::string& path, TFlightPlanElements& record) = 0;
    virtual bool WriteFile(const TFlightPlanElements& record, const std::string& path) = 0;
    /// Resets the record, parses the text into it and sets its `valid` flag.
    virtual int Parse(const std::string& text, TFlightPlanElements& record) = 0;
    virtual bool Write(const TFlightPlanElements& record, std::string& text) = 0;
    /// Parses into the record as it is, without the parser's lock.
    virtual int ParseText(const std::string& text, TFlightPlanElements& record) = 0;
    /// Builds the record's text, without the parser's lock.
    virtual bool WriteText(const TFlightPlanElements& record, std::string& text) = 0;
};

}  // namespace zuz::fplparser
