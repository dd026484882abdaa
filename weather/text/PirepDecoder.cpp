/*
 * Turns one text record into a TextProductInfo, or says why it cannot. decode() cuts the record
 * into views, checks them in the order time, icing, turbulence, position, value, and returns the
 * first refusal it meets; the small converters at the top word the refusals for numbers that
 * cannot be read. processPirepString() is a thin layer over it that turns the kind of a refusal
 * into the type of an exception. Apart from the symbols, info is written only after the last check
 * has passed.
 */
#include "weather/text/PirepDecoder.h"

#include "framework/logger/PrintableExcerpt.h"
#include "framework/time/DateTimeText.h"
#include "framework/text/LeadingNumber.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using PirepRefusal = PirepDecoder::Refusal;

constexpr double kMaxLatitude = 90.0;
constexpr double kMaxLongitude = 180.0;

// The reason is kept as a bare pointer, so it must outlive the refusal, as the literals passed
// here do.
constexpr PirepRefusal malformed(const char* reason) { return {PirepRefusal::Kind::Malformed, reason}; }

/// A field that is no number is refused with the words of the standard conversion.
std::optional<PirepRefusal> intOf(std::string_view field, int& value) {
    // The two failures stay apart because processPirepString() throws a different exception type
    // for each.
    switch (readLeadingInt(std::string(field), value)) {
        case LeadingNumber::Read: return std::nullopt;
        case LeadingNumber::None:
            return PirepRefusal{PirepRefusal::Kind::NoNumber, "CPirep::processPirepString: invalid stoi argument: "};
        case LeadingNumber::OutOfRange: break;
    }
    return PirepRefusal{PirepRefusal::Kind::OutOfRange, "CPirep::processPirepString: stoi argument out of range: "};
}

std::optional<PirepRefusal> doubleOf(std::string_view field, double& value) {
    switch (readLeadingDouble(std::string(field), value)) {
        case LeadingNumber::Read: return std::nullopt;
        case LeadingNumber::None:
            return PirepRefusal{PirepRefusal::Kind::NoNumber, "CPirep::processPirepString: invalid stod argument: "};
        case LeadingNumber::OutOfRange: break;
    }
    return PirepRefusal{PirepRefusal::Kind::OutOfRange, "CPirep::processPirepString: stod argument out of range: "};
}

}  // namespace

std::string PirepDecoder::Refusal::describe(const std::string& record) const {
    // The record comes from outside: escaped and cut short.
    return reason + printableExcerpt(record);
}

// Intensities of 2 and less or 9 and more give 0, which decode() takes as no symbol for this
// field.
std::int32_t PirepDecoder::icingSymbol(int intensity) {
    switch (intensity) {
        case 3: return 100;
        case 4: case 5: return 101;
        case 6: case 7: case 8: return 102;
        default: return 0;
    }
}

// Intensity 8 has a symbol of its own here (203), while for icing it shares 102 with 6 and 7.
std::int32_t PirepDecoder::turbulenceSymbol(int intensity) {
    switch (intensity) {
        case 3: return 200;
        case 4: case 5: return 201;
        case 6: case 7: return 202;
        case 8: return 203;
        default: return 0;
    }
}

std::optional<PirepDecoder::Refusal> PirepDecoder::decode(const std::string& record, TextProductInfo& info) const {
    // Views into the record: only what is kept or read as a number is copied, so that a record
    // refused early costs little.
    const std::string_view text(record);
    const std::size_t firstEnd = text.find('\n');
    const std::string_view firstLine = text.substr(0, firstEnd);
    if (firstLine.empty()) {
        return malformed("CPirep::processPirepString: missing time and coord line: ");
    }
    std::string_view secondLine;
    if (firstEnd != std::string_view::npos) {
        // With line ends at 1 and 4 the second line starts at 2 and is 4 - 1 - 1 = 2 characters
        // long. Anything after the second line end is ignored.
        const std::size_t secondEnd = text.find('\n', firstEnd + 1);
        secondLine = text.substr(firstEnd + 1,
                                 secondEnd == std::string_view::npos ? std::string_view::npos : secondEnd - firstEnd - 1);
    }

    // Fields 1-6 end at single blanks; field 7 is the rest of the line.
    std::array<std::string_view, 7> fields;
    std::size_t position = 0;
    // Two blanks in a row give an empty field and are not merged: in "T 40 -75  5 350 TEXT"
    // fields[3] is empty, so the 5 lands in fields[4] and is read as icing, not turbulence.
    for (std::size_t i = 0; i < 6 && position <= firstLine.size(); ++i) {
        const std::size_t blank = firstLine.find(' ', position);
        if (blank == std::string_view::npos) {
            fields[i] = firstLine.substr(position);
            // One past the end marks the line as used up, which stops the loop and leaves the
            // later fields empty. A line ending in the sixth blank leaves position equal to the
            // size, still a valid start for an empty rest.
            position = firstLine.size() + 1;
        } else {
            fields[i] = firstLine.substr(position, blank - position);
            position = blank + 1;
        }
    }
    if (position <= firstLine.size()) {
        fields[6] = firstLine.substr(position);
    }

    std::int64_t time = 0;
    if (!parseTimestamp10(std::string(fields[0]), time)) {
        return malformed("CPirep::processPirepString: invalid time: ");
    }
    int intensity = 0;
    // Icing is stored before turbulence although its field comes later: turbulence 4 with icing 6
    // gives the symbols 102, 201. They stay in info even when a later field is refused.
    if (!fields[4].empty()) {
        if (auto refusal = intOf(fields[4], intensity)) {
            return refusal;
        }
        if (const std::int32_t symbol = icingSymbol(intensity); symbol != 0) {
            info.symbolIds.push_back(symbol);
        }
    }
    if (!fields[3].empty()) {
        if (auto refusal = intOf(fields[3], intensity)) {
            return refusal;
        }
        if (const std::int32_t symbol = turbulenceSymbol(intensity); symbol != 0) {
            info.symbolIds.push_back(symbol);
        }
    }
    // info must arrive without symbols, as one already there would pass this test in the record's
    // place.
    if (info.symbolIds.empty()) {
        return malformed("CPirep::processPirepString: invalid phenomenon severity: ");
    }
    double latitude = 0.0;
    double longitude = 0.0;
    if (auto refusal = doubleOf(fields[1], latitude)) {
        return refusal;
    }
    if (auto refusal = doubleOf(fields[2], longitude)) {
        return refusal;
    }
    // A report drawn at a place that does not exist misleads more than a missing one.
    if (!(std::abs(latitude) <= kMaxLatitude && std::abs(longitude) <= kMaxLongitude)) {
        // A NaN ends here too: its comparisons are false, so the negated test holds for it.
        return malformed("CPirep::processPirepString: position out of range: ");
    }
    int value = 0;
    if (auto refusal = intOf(fields[5], value)) {
        return refusal;
    }
    info.points.emplace_back(latitude, longitude);
    info.value = value;
    info.time = time;
    info.caption = fields[6];
    info.body = secondLine;
    return std::nullopt;
}

void PirepDecoder::processPirepString(const std::string& record, TextProductInfo& info) const {
    const std::optional<Refusal> refusal = decode(record, info);
    if (!refusal) {
        return;
    }
    // The first two types are logic errors and the last is a runtime error, so a caller that wants
    // to catch all three needs std::exception.
    switch (refusal->kind) {
        case PirepRefusal::Kind::NoNumber: throw std::invalid_argument(refusal->describe(record));
        case PirepRefusal::Kind::OutOfRange: throw std::out_of_range(refusal->describe(record));
        case PirepRefusal::Kind::Malformed: break;
    }
    throw std::runtime_error(refusal->describe(record));
}
