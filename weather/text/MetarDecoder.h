#pragma once

#include "weather/text/MetarReport.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

/// Decodes one record of an airport-weather file. Every record starts with its time
/// (YYMMDDhhmm and one separator); a METAR record carries a header of decoded values
/// (visibility in metres, wind direction and speed in m/s, cloud base in hundreds of feet,
/// cloud cover in percent) in front of its text. Holds no state.
///
/// Positions beyond the text throw std::out_of_range ("invalid string position"); tokens
/// that are no number throw the standard conversion exceptions, whose texts name the
/// conversion ("invalid stod argument", "stoi argument out of range"). Only a visibility
/// that is no number is absorbed. A TAF validity group whose day is not 01-31 or whose
/// hour is above 24 makes the TAF invalid. A header value beyond what a METAR can state (a direction above
/// 360 degrees, a visibility beyond 100 km, a cloud base above 999) throws std::out_of_range:
/// such a record is no report to trust.
class MetarDecoder {
public:
    enum Kind { kMetar = 0, kTaf = 1, kDatis = 2 };

    /// Why a record cannot be read: what decode() throws for it.
    struct Refusal {
        /// std::out_of_range (a position beyond the text, a number beyond its type or beyond
        /// what a METAR can state); else std::invalid_argument (a token that is no number).
        bool outOfRange = false;
        std::string what;
    };

    virtual ~MetarDecoder() = default;

    /// The report's text must already hold the record from position 11. Returns the airport
    /// identifier and whether the record time was read.
    std::pair<std::string, bool> decode(const std::string& record, int kind, MetarReport& report) const;
    /// As decode(), but a record that cannot be read sets refusal instead of throwing (the
    /// report is then half filled), so that a file of bad records costs about what one of
    /// good records does.
    std::pair<std::string, bool> decode(const std::string& record, int kind, MetarReport& report,
                                        std::optional<Refusal>& refusal) const;

    /// Reads the record time; a two-digit year is taken in the century window around the
    /// current year. False (time unchanged) when the year is no two-digit number; throws
    /// std::out_of_range for a record shorter than the time.
    bool parseTime(const std::string& record, MetarReport& report) const;
    std::size_t parseVisibility(const std::string& text, std::size_t position, MetarReport& report) const;
    std::size_t parseWind(const std::string& text, std::size_t position, MetarReport& report) const;
    std::size_t parseCloud(const std::string& text, std::size_t position, MetarReport& report) const;
    void setCloudCover(MetarReport& report, const std::string& cover, std::int16_t code) const;
    void computeFlightCategory(MetarReport& report) const;
    void parseTafValidity(MetarReport& report) const;

    /// The full year of a two-digit year: the one within 50 years of the current year.
    static int yearInWindow(int twoDigitYear);

private:
    // The steps of the header, each giving where it stopped, or nothing with refusal set.
    std::optional<std::size_t> readVisibility(const std::string& text, std::size_t position, MetarReport& report,
                                              Refusal& refusal) const;
    std::optional<std::size_t> readWind(const std::string& text, std::size_t position, MetarReport& report,
                                        Refusal& refusal) const;
    std::optional<std::size_t> readCloud(const std::string& text, std::size_t position, MetarReport& report,
                                         Refusal& refusal) const;
};
