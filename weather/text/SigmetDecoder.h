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
    /// ones are kept) and well formed. For a malformed SIGMET, `failure` (when given) is set to
    /// why; it stays untouched for one skipped as expired or without a time. Logs nothing: the
    /// reader of a file logs once for all of its SIGMETs.
    bool processSigmetString(const std::string& text, TextProductInfo& info, std::string* failure = nullptr) const;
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
    /// The bulletin says that there is no SIGMET: "SIGMET", optionally dots, then the word
    /// "NONE" ("CONVECTIVE SIGMET...NONE"). What follows (an outlook) warns of nothing.
    static bool declaresNone(const std::string& body);
    /// Nothing to draw: the bulletin declares none, or it names no phenomenon and no area.
    static bool warnsOfNothing(const TextProductInfo& info);
    /// The start of validity of "VALID ddhhmm/ddhhmm", in the month of the end of validity
    /// or the one before; empty without such a group.
    static std::optional<std::int64_t> validityStart(const TextProductInfo& info);

private:
    std::atomic<bool> mKeepExpired{false};
};
