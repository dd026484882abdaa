#pragma once

#include "weather/text/TextProductInfo.h"

#include <string>

/// Decodes one PIREP record. Its first line holds, separated by single blanks: the report
/// time (YYMMDDhhmm), latitude, longitude, turbulence and icing intensities (each may be
/// empty), an integer value and free text to the line end; the second line is the report.
/// A position beyond 90 degrees of latitude or 180 of longitude is refused.
class PirepDecoder {
public:
    virtual ~PirepDecoder() = default;

    /// Throws when the record cannot be read (logging the reason first).
    void processPirepString(const std::string& record, TextProductInfo& info) const;

    /// Symbol id of an intensity; 0 when the intensity has no symbol.
    static std::int32_t icingSymbol(int intensity);
    static std::int32_t turbulenceSymbol(int intensity);
};
