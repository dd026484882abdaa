#include "weather/text/PirepDecoder.h"

#include "framework/logger/PrintableExcerpt.h"
#include "framework/time/DateTimeText.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace {

constexpr double kMaxLatitude = 90.0;
constexpr double kMaxLongitude = 180.0;

/// The record comes from outside: the error holds it escaped and cut short. The reader logs
/// once for a whole file, not here for every record.
[[noreturn]] void fail(const std::string& message, const std::string& record) {
    throw std::runtime_error(message + printableExcerpt(record));
}

/// A field read as a number: one that is none throws the standard exception of the conversion,
/// which names the record as fail() does.
template <typename Number>
Number numberOf(const std::string& field, const std::string& record) {
    try {
        if constexpr (std::is_same_v<Number, int>) {
            return std::stoi(field);
        } else {
            return std::stod(field);
        }
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(std::string("CPirep::processPirepString: invalid ") + e.what() +
                                    " argument: " + printableExcerpt(record));
    } catch (const std::out_of_range& e) {
        throw std::out_of_range(std::string("CPirep::processPirepString: ") + e.what() +
                                " argument out of range: " + printableExcerpt(record));
    }
}

}  // namespace

std::int32_t PirepDecoder::icingSymbol(int intensity) {
    switch (intensity) {
        case 3: return 100;
        case 4: case 5: return 101;
        case 6: case 7: case 8: return 102;
        default: return 0;
    }
}

std::int32_t PirepDecoder::turbulenceSymbol(int intensity) {
    switch (intensity) {
        case 3: return 200;
        case 4: case 5: return 201;
        case 6: case 7: return 202;
        case 8: return 203;
        default: return 0;
    }
}

void PirepDecoder::processPirepString(const std::string& record, TextProductInfo& info) const {
    const std::size_t firstEnd = record.find('\n');
    const std::string firstLine = record.substr(0, firstEnd);
    if (firstLine.empty()) {
        fail("CPirep::processPirepString: missing time and coord line: ", record);
    }
    std::string secondLine;
    if (firstEnd != std::string::npos) {
        const std::size_t secondEnd = record.find('\n', firstEnd + 1);
        secondLine = record.substr(firstEnd + 1,
                                   secondEnd == std::string::npos ? std::string::npos : secondEnd - firstEnd - 1);
    }

    // Fields 1-6 end at single blanks; field 7 is the rest of the line.
    std::array<std::string, 7> fields;
    std::size_t position = 0;
    for (std::size_t i = 0; i < 6 && position <= firstLine.size(); ++i) {
        const std::size_t blank = firstLine.find(' ', position);
        if (blank == std::string::npos) {
            fields[i] = firstLine.substr(position);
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
    if (!parseTimestamp10(fields[0], time)) {
        fail("CPirep::processPirepString: invalid time: ", record);
    }
    if (!fields[4].empty()) {
        if (const std::int32_t symbol = icingSymbol(numberOf<int>(fields[4], record)); symbol != 0) {
            info.symbolIds.push_back(symbol);
        }
    }
    if (!fields[3].empty()) {
        if (const std::int32_t symbol = turbulenceSymbol(numberOf<int>(fields[3], record)); symbol != 0) {
            info.symbolIds.push_back(symbol);
        }
    }
    if (info.symbolIds.empty()) {
        fail("CPirep::processPirepString: invalid phenomenon severity: ", record);
    }
    const double latitude = numberOf<double>(fields[1], record);
    const double longitude = numberOf<double>(fields[2], record);
    // A report drawn at a place that does not exist misleads more than a missing one.
    if (!(std::abs(latitude) <= kMaxLatitude && std::abs(longitude) <= kMaxLongitude)) {
        fail("CPirep::processPirepString: position out of range: ", record);
    }
    info.points.emplace_back(latitude, longitude);
    info.value = numberOf<int>(fields[5], record);
    info.time = time;
    info.caption = fields[6];
    info.body = secondLine;
}
