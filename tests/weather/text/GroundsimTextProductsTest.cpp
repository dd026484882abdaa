// The text products the ground-service stand-in delivers are read by Kiv's own
// decoders, and a record they reject reaches the log escaped.
#include "framework/time/CurrentTime.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"
#include "tools/groundsim/lib/WeatherPackage.h"
#include "weather/text/CAirportWx.h"
#include "weather/text/Pirep.h"
#include "weather/text/Sigmet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace groundsim_text_products {
namespace {

/// A tile over the North Atlantic whose one sample airport is Gander.
constexpr const char* kTile = "26-4";

/// The product's file of a package for the tile, as the store keeps it: under its own name.
std::filesystem::path packageFile(const kivtest::TempDir& dir, const std::string& product, std::int64_t issue) {
    // One product, one window and one tile are asked for. The window is the hour ending at issue
    // and serves as both time keys, so issue 7200 gives 3600 to 7200.
    WxDescriptor request;
    const WxTimeRange window(issue - 3600, issue);
    request[product][window][window].tiles[kTile] = WxTileEntry();
    std::vector<std::pair<std::string, std::string>> entries;
    // An ASSERT macro needs a void function, so a failed read is only recorded here and the loop
    // still runs over whatever entries holds.
    EXPECT_TRUE(groundsim::readPackageEntries(groundsim::WeatherPackageGenerator().makePackage(request), entries));
    for (const auto& [name, content] : entries) {
        // The slash belongs to the prefix, so a product whose name merely begins with this one
        // does not match. The first matching entry is taken.
        if (name.starts_with(product + "/")) {
            const std::filesystem::path path = dir / std::filesystem::path(name).filename();
            kivtest::writeFile(path, content);
            return path;
        }
    }
    // This records the failure without leaving the test; the caller goes on with an empty path.
    ADD_FAILURE() << "no file of " << product;
    return {};
}

// Gives 1 or 0 so that airport products fit the same count as the list products. The predicate is
// called only once the station was found, so it never sees an unfilled record.
std::size_t airportReports(const std::string& path, const std::function<bool(const AirportWxRecord&)>& has) {
    CAirportWx product{nullptr};
    product.ProcessDataFile(path);
    AirportWxRecord record;
    return product.GetAirportWx("CYQX", record) && has(record) ? 1 : 0;
}

// The product name is both the key of the request and the folder looked for in the package. The
// function runs a new reader on the file and returns how many usable records came out.
struct TextProductCase {
    const char* product;
    std::function<std::size_t(const std::string&)> decodedRecords;
};

const TextProductCase kCases[] = {
    {"Metarsi",
     [](const std::string& path) {
         // The check for empty has to come first, since front() on an empty list is undefined.
         return airportReports(path,
                               [](const AirportWxRecord& r) { return !r.metars.empty() && r.metars.front().valid; });
     }},
    {"Tafsi",
     [](const std::string& path) {
         // The end must lie after the report's own time, so a period end left at zero does not
         // pass.
         return airportReports(path,
                               [](const AirportWxRecord& r) { return r.taf.valid && r.taf.validTo > r.taf.time; });
     }},
    {"DATISTi",
     [](const std::string& path) {
         return airportReports(path, [](const AirportWxRecord& r) { return r.datis.time > 0; });
     }},
    {"Sigmetsi",
     [](const std::string& path) {
         Sigmet product{nullptr};
         product.ProcessDataFile(path);
         std::vector<TextProductInfo> sigmets;
         product.GetSigmetVector(sigmets);
         return sigmets.size();
     }},
    {"PIREPS",
     [](const std::string& path) {
         Pirep product{nullptr};
         product.ProcessDataFile(path);
         std::vector<TextProductInfo> pireps;
         product.GetPirepVector(pireps);
         return pireps.size();
     }},
};

TEST(GroundsimTextProductsTest, EveryTextProductIsDecodedByItsReader) {
    kivtest::TempDir dir;
    // Rounded down to the whole minute, as 125 becomes 120. It is read once, because a minute
    // passing between the two packages would make the comparison below fail.
    const std::int64_t issue = currentTime() / 60 * 60;
    for (const TextProductCase& c : kCases) {
        // Created before the package is made and anew for each product, so a message is put down
        // to the right one.
        kivtest::CapturingLogWriter log(zuz::LOG_WARN);
        const std::filesystem::path path = packageFile(dir, c.product, issue);
        // Stays 0 when the reader throws, so the count check fails too and the loop still reaches
        // the next product.
        std::size_t records = 0;
        EXPECT_NO_THROW(records = c.decodedRecords(path.string())) << c.product;
        EXPECT_GE(records, 1u) << c.product;
        EXPECT_TRUE(log.lines().empty()) << c.product << ":\n" << log.all();
        // The same tile and issue time give the same file.
        kivtest::TempDir again;
        // The second directory keeps the new file from overwriting the first, which would compare
        // a file with itself.
        EXPECT_EQ(kivtest::readFile(packageFile(again, c.product, issue)), kivtest::readFile(path)) << c.product;
    }
}

// Accepts bytes 0x20 to 0x7E and one final line end. A line break inside passes only if the text
// before it is exactly the reader's message, so a break from the record itself is caught.
bool printableLine(const std::string& text) {
    const std::string body = text.ends_with('\n') ? text.substr(0, text.size() - 1) : text;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto byte = static_cast<unsigned char>(body[i]);
        // The reader's own message puts the record on the line after its words.
        const bool allowedBreak = byte == '\n' && body.compare(0, i, "CPirep::ProcessDataFile: Can't parse:") == 0;
        if ((byte < 0x20 || byte > 0x7E) && !allowedBreak) {
            return false;
        }
    }
    return true;
}

TEST(GroundsimTextProductsTest, ARejectedPirepRecordIsLoggedPrintable) {
    kivtest::TempDir dir;
    // Eight digits where a full record time has ten, so the record cannot be read.
    std::string record = "26121011";
    // The control bytes include zero and the line feed, which would end a C string or split a log
    // line if written raw.
    for (int byte = 0; byte < 32; ++byte) {
        record += static_cast<char>(byte == '#' ? ' ' : byte);
    }
    for (int byte = 128; byte < 256; ++byte) {
        record += static_cast<char>(byte);
    }
    // Brings the record to 5168 bytes, far above the 1000 characters allowed for a log line below.
    record += std::string(5000, 'X');
    kivtest::writeFile(dir / "pireps.wdp", "#" + record);
    kivtest::CapturingLogWriter log;
    Pirep product{nullptr};
    product.ProcessDataFile((dir / "pireps.wdp").string());
    std::size_t warnings = 0;
    for (const auto& line : log.lines()) {
        EXPECT_TRUE(printableLine(line.text)) << line.text;
        EXPECT_LT(line.text.size(), 1000u) << "the record is cut short";
        warnings += line.text.find("Can't parse") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1u);
    EXPECT_TRUE(log.contains("\\x01\\x02")) << log.all();
    // Byte 0xFF comes last before the filler. At four characters for each of the 160 bytes it ends
    // near character 648, so the cut must not come earlier than that.
    EXPECT_TRUE(log.contains("\\xFF")) << log.all();
}

}  // namespace
}  // namespace groundsim_text_products
