/*
 * Feeds hand-built NMEA text to parseNmea and checks which lines give a fix and with what numbers.
 * The helpers put raw field texts into a GGA body and frame it with a matching checksum, so a case
 * can spoil one field while the frame stays valid. Two tables hold accepted and refused texts; the
 * remaining tests cover checksum letter case, the length limit, several lines in one text and a
 * line cut short.
 */
#include "Zava/Zava_Main/position/NmeaParser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

namespace {

/// "$" + body + "*" + the checksum of body.
std::string sentence(const std::string& body) {
    // An XOR of bytes stays within 0 to 255, so it fits the two digits and the terminator in the
    // buffer. Without the cast to unsigned char, a negative char would be sign-extended and set
    // bits above the low eight.
    unsigned int sum = 0;
    for (const char c : body) sum ^= static_cast<unsigned char>(c);
    char checksum[3];
    std::snprintf(checksum, sizeof checksum, "%02X", sum);
    return "$" + body + "*" + checksum;
}

// Fields go in unchecked, so a case can pass an empty or malformed one. With the defaults and the
// usual 4530.000, N, 00715.000, E the body has 61 characters, which sentence turns into 65.
std::string gga(const std::string& latitude, const std::string& ns, const std::string& longitude,
                const std::string& ew, const std::string& quality = "1", const std::string& altitude = "100.0") {
    return "GPGGA,123519," + latitude + "," + ns + "," + longitude + "," + ew + "," + quality + ",08,0.9," + altitude +
           ",M,46.9,M,,";
}

struct Accepted {
    const char* what;
    std::string text;
    double latitude;
    double longitude;
    // Expected feet for an altitude given in metres: 100.0 gives 328.084, a factor of 3.28084.
    // Dividing by 0.3048 would give about 328.08399 and miss the 1e-9 tolerance.
    double altitudeFt;
};

TEST(NmeaParserTest, AcceptedSentencesGiveTheirFix) {
    // The last two digits before the point are minutes: 4530.000 is 45 + 30/60 = 45.5 and
    // 00715.000 is 7 + 15/60 = 7.25. S and W make the value negative, and zero for both is still a
    // fix.
    const Accepted cases[] = {
        {"north east", sentence(gga("4530.000", "N", "00715.000", "E")), 45.5, 7.25, 328.084},
        {"south west", sentence(gga("4530.000", "S", "00715.000", "W")), -45.5, -7.25, 328.084},
        {"no checksum", "$" + gga("4530.000", "N", "00715.000", "E"), 45.5, 7.25, 328.084},
        {"carriage return", sentence(gga("4530.000", "N", "00715.000", "E")) + "\r", 45.5, 7.25, 328.084},
        {"other talker", sentence("GN" + gga("0000.000", "N", "00000.000", "E").substr(2)), 0.0, 0.0, 328.084},
        {"below sea level", sentence(gga("4530.000", "N", "00715.000", "E", "2", "-12.5")), 45.5, 7.25, -41.0105},
        {"the poles and the date line", sentence(gga("9000.000", "N", "18000.000", "W")), 90.0, -180.0, 328.084},
        {"RMC first", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n" +
                          sentence(gga("4530.000", "N", "00715.000", "E")) + "\r\n",
         45.5, 7.25, 328.084},
    };
    for (const Accepted& c : cases) {
        const std::optional<NmeaFix> fix = parseNmea(c.text);
        // Must be an ASSERT, because the next lines dereference the optional.
        ASSERT_TRUE(fix.has_value()) << c.what;
        EXPECT_NEAR(fix->latitude, c.latitude, 1e-9) << c.what;
        EXPECT_NEAR(fix->longitude, c.longitude, 1e-9) << c.what;
        EXPECT_NEAR(fix->altitudeFt, c.altitudeFt, 1e-9) << c.what;
    }
}

TEST(NmeaParserTest, AChecksumInLowerCaseIsRead) {
    // An altitude whose checksum has a letter in it.
    std::string text;
    // Tries 100, 101 and so on until the last checksum digit is one of A to F; a checksum of
    // digits alone would make the lower-casing below change nothing.
    for (int metres = 100; text.empty() || std::isdigit(static_cast<unsigned char>(text.back())); ++metres) {
        text = sentence(gga("4530.000", "N", "00715.000", "E", "1", std::to_string(metres)));
    }
    for (std::size_t i = text.size() - 2; i < text.size(); ++i) {
        text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    EXPECT_TRUE(parseNmea(text).has_value()) << text;
}

TEST(NmeaParserTest, RefusedSentencesGiveNoFix) {
    const std::string good = sentence(gga("4530.000", "N", "00715.000", "E"));
    std::string badChecksum = good;
    // Picks a digit that differs from the right one, whatever that is.
    badChecksum.back() = badChecksum.back() == '0' ? '1' : '0';
    // Some of these would pass a general number reader: 1e3 is 1000, which as degrees and minutes
    // is 10 degrees 0 minutes and in range. The form of a field therefore has to be checked as
    // well as its value.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"bad checksum", badChecksum},
        {"one checksum digit", good.substr(0, good.size() - 1)},
        {"checksum not hexadecimal", good.substr(0, good.size() - 2) + "G0"},
        {"fix quality 0", sentence(gga("4530.000", "N", "00715.000", "E", "0"))},
        {"empty latitude", sentence(gga("", "N", "00715.000", "E"))},
        {"empty hemisphere", sentence(gga("4530.000", "", "00715.000", "E"))},
        {"empty fix quality", sentence(gga("4530.000", "N", "00715.000", "E", ""))},
        {"empty altitude", sentence(gga("4530.000", "N", "00715.000", "E", "1", ""))},
        {"every field empty", sentence("GPGGA,,,,,,,,,,,,,,")},
        {"latitude 91", sentence(gga("9100.000", "N", "00715.000", "E"))},
        {"longitude 181", sentence(gga("4530.000", "N", "18100.000", "E"))},
        {"60 minutes", sentence(gga("4560.000", "N", "00715.000", "E"))},
        {"negative latitude", sentence(gga("-4530.000", "N", "00715.000", "E"))},
        {"letters in a number", sentence(gga("45x0.000", "N", "00715.000", "E"))},
        {"exponent", sentence(gga("4530.000", "N", "1e3", "E"))},
        {"not a number", sentence(gga("nan", "N", "00715.000", "E"))},
        {"two points", sentence(gga("4530.0.0", "N", "00715.000", "E"))},
        {"fix quality not a number", sentence(gga("4530.000", "N", "00715.000", "E", "x"))},
        {"lower-case hemisphere", sentence(gga("4530.000", "n", "00715.000", "E"))},
        {"truncated after the longitude", sentence("GPGGA,123519,4530.000,N,00715.000,E")},
        {"truncated before the altitude", sentence("GPGGA,123519,4530.000,N,00715.000,E,1,08,0.9")},
        {"200 characters", sentence(gga("4530.000", "N", "00715.000", "E") + std::string(150, '0'))},
        {"not GGA", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A"},
        {"empty", ""},
        {"line feeds only", "\n\n\n"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(parseNmea(c.text).has_value()) << c.what;
    }
}

TEST(NmeaParserTest, TheLongestAllowedSentenceIsRead) {
    // The body starts at 61 characters, so 82 - 4 - 61 = 17 zeros are added to its last field,
    // making it 78.
    std::string body = gga("4530.000", "N", "00715.000", "E");
    // "$", the body, "*" and two digits: 82 characters in all.
    body += std::string(82 - 4 - body.size(), '0');
    const std::string text = sentence(body);
    ASSERT_EQ(text.size(), 82u);
    EXPECT_TRUE(parseNmea(text).has_value());
    // One more zero makes 83 characters with a matching checksum, so length alone is the reason
    // for refusal.
    EXPECT_FALSE(parseNmea(sentence(body + "0")).has_value());
}

TEST(NmeaParserTest, TheFirstAcceptedLineWins) {
    const std::string text = sentence(gga("1000.000", "N", "02000.000", "E")) + "\n" +
                             sentence(gga("3000.000", "S", "04000.000", "W")) + "\n";
    const std::optional<NmeaFix> fix = parseNmea(text);
    ASSERT_TRUE(fix.has_value());
    EXPECT_DOUBLE_EQ(fix->latitude, 10.0);
    EXPECT_DOUBLE_EQ(fix->longitude, 20.0);
}

TEST(NmeaParserTest, APartialSentenceAtTheEndOfARead) {
    const std::string whole = sentence(gga("4530.000", "N", "00715.000", "E"));
    // Forty characters end just after the fix quality and the first digit of the next field,
    // before the altitude and the checksum.
    EXPECT_FALSE(parseNmea(whole.substr(0, 40)).has_value());
    EXPECT_TRUE(parseNmea(whole.substr(0, 40) + "\n" + whole).has_value());
}

}  // namespace
