#pragma once

#include "weather/text/TextProductInfo.h"

#include <optional>
#include <string>

/// Decodes one PIREP record. Its first line holds, separated by single blanks: the report
/// time (YYMMDDhhmm), latitude, longitude, turbulence and icing intensities (each may be
/// empty), an integer value and free text to the line end; the second line is the report.
/// A position beyond 90 degrees of latitude or 180 of longitude is refused.
class PirepDecoder {
public:
    /// Why a record was refused.
    struct Refusal {
        enum class Kind {
            /// A runtime error: no first line, no time, no intensity with a symbol, no place.
            Malformed,
            /// std::invalid_argument: a field that is no number.
            NoNumber,
            /// std::out_of_range: a number beyond its type.
            OutOfRange,
        };
        Kind kind;
        /// Why, in front of the record: "CPirep::processPirepString: invalid time: ".
        const char* reason;

        /// The reason and the record, escaped and cut short: fit for the log as it is.
        std::string describe(const std::string& record) const;
    };

    virtual ~PirepDecoder() = default;

    /// Decodes a record into info; why not when it cannot be read. Throws nothing of its
    /// own, so that a file of bad records costs about what one of good records does.
    std::optional<Refusal> decode(const std::string& record, TextProductInfo& info) const;

    /// As decode(), but throws when the record cannot be read: a field that is no number
    /// throws the standard conversion exception, any other fault a runtime error. The
    /// error's text is the refusal described.
    void processPirepString(const std::string& record, TextProductInfo& info) const;

    /// Symbol id of an intensity; 0 when the intensity has no symbol.
    static std::int32_t icingSymbol(int intensity);
    static std::int32_t turbulenceSymbol(int intensity);
};
