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

    /// Throws when the record cannot be read: a field that is no number throws the standard
    /// conversion exception, any other fault a runtime error. The error's text names why and
    /// holds the record, escaped and cut short, so that it is fit for the log as it is.
    void processPirepString(const std::string& record, TextProductInfo& info) const;

    /// Symbol id of an intensity; 0 when the intensity has no symbol.
    static std::int32_t icingSymbol(int intensity);
    static std::int32_t turbulenceSymbol(int intensity);
};
