#pragma once

#include "flightplan/parsers/IFplParser.h"

#include <mutex>

namespace zuz::fplparser {

/// File and locking operations shared by the formats; derived classes supply the text steps.
class FileParser : public virtual IFplParser {
public:
    int ParseFile(const std::string& path, TFlightPlanElements& record) override;
    bool WriteFile(const TFlightPlanElements& record, const std::string& path) override;
    int Parse(const std::string& text, TFlightPlanElements& record) override;
    bool Write(const TFlightPlanElements& record, std::string& text) override;

protected:
    /// Guards the derived parser's per-parse state; not recursive, so the text steps must
    /// not call back into the locking operations.
    std::mutex mMutex;
};

}  // namespace zuz::fplparser
