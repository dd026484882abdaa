#pragma once

#include <optional>
#include <string_view>

/// A position fix taken from a GGA sentence: degrees (south and west negative)
/// and the altitude above mean sea level in feet.
struct NmeaFix {
    double latitude = 0.0;
    double longitude = 0.0;
    double altitudeFt = 0.0;
};

/// The fix of the first acceptable GGA sentence among the lines of text (split
/// at line feeds); none when no line is acceptable. The bytes come from a serial
/// receiver and are not trusted: a line is refused when it is longer than 82
/// characters, its "*hh" checksum does not match, it ends before the altitude, a
/// number field is no number, the fix quality is 0, the hemisphere letters are
/// not N/S and E/W, the minutes are 60 or more, or the latitude is above 90 or
/// the longitude above 180 degrees.
std::optional<NmeaFix> parseNmea(std::string_view text);

/// One sentence, without its line feed (a carriage return at its end is allowed).
std::optional<NmeaFix> parseGgaSentence(std::string_view line);
