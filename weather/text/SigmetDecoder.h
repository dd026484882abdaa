#pragma once

#include "weather/text/TextProductInfo.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

/// Decodes one SIGMET: end of validity (YYMMDDhhmm), the number of polygon points, one
/// "longitude latitude" line per point, then the warning text. Picks the phenomenon from
/// the constant tables so that the map can show its symbol.
class SigmetDecoder {
public:
    struct WordMatch {
        std::size_t start;
        /// Position after the word; nullopt when the word ends the text.
        std::optional<std::size_t> end;
    };
    struct Phenomenon {
        std::int32_t symbolId;
        std::string code;
    };

    virtual ~SigmetDecoder() = default;

    /// True when the SIGMET was decoded and is to be stored: not expired (unless expired
    /// ones are kept) and well formed. A malformed SIGMET is logged with its text.
    bool processSigmetString(const std::string& text, TextProductInfo& info) const;
    void setKeepExpired(bool keep) { mKeepExpired = keep; }

    /// The word from start on, standing between blanks, control characters or the text's ends.
    static std::optional<WordMatch> findWord(const std::string& text, std::size_t start, std::string_view word);
    /// Where the area named in the text ends; 0 when no area keyword is found.
    static std::size_t findAreaEnd(const std::string& text);
    /// The earliest phenomenon after the area (anywhere when there is none after it).
    static Phenomenon findPhenomenon(const std::string& text);
    /// The text in front of "VALID" without the blank before it; empty without "VALID".
    static std::string extractHeader(const std::string& body);
    /// A ten-digit time followed by something that is no digit (or nothing).
    static bool startsWithTimestamp(const std::string& piece);

private:
    std::atomic<bool> mKeepExpired{false};
};
