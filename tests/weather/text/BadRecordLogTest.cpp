// A stored text file full of records that cannot be read costs one log line, which counts them
// and shows the first, however many there are: a line per record would push everything else
// out of the program's small rotating log.
#include "framework/time/DateTimeText.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "weather/text/CAirportWx.h"
#include "weather/text/Pirep.h"
#include "weather/text/Sigmet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace badrecordlogtest {
namespace {

struct Reader {
    const char* name;
    const char* fileName;
    /// One record that cannot be read, with what separates it from the next.
    const char* badRecord;
    /// One well-formed record with its separator.
    const char* goodRecord;
    /// Words of the one line, in front of the count.
    const char* words;
    std::function<std::unique_ptr<TextData>()> make;
};

const Reader kReaders[] = {
    {"PIREP", "pireps_26-6.wdp", "x#", "2612101130 47 8 3 3 1 A\nUA /OV LSZH#", "CPirep::ProcessDataFile: Can't parse ",
     [] { return std::make_unique<Pirep>(nullptr); }},
    {"SIGMET", "sigmets_26-6.wdp", "2612101600\nx\n#",
     "2612101600\n0\nLFFF SIGMET 1 VALID 101200/101600 LFPW-\nLFFF PARIS FIR SEV TURB FCST\n#",
     "SigmetDecoder::processSigmetString failed for ", [] { return std::make_unique<Sigmet>(nullptr); }},
    {"METAR", "metars_26-6.wdp", "#2612101150 EDDF 9999 x 5 25 050 X", "#2612101150 LOWW 9999 240 5 25 050 X",
     "Incorrect metarfile: ", [] { return std::make_unique<CAirportWx>(nullptr); }},
};

void PrintTo(const Reader& reader, std::ostream* out) { *out << reader.name; }

class BadRecordLogTest : public ::testing::TestWithParam<Reader> {
protected:
    kivtest::FakeTime clock{parseIsoDateTime("20261210T120000", false)};
    kivtest::TempDir dir;
};

TEST_P(BadRecordLogTest, AFileOfBadRecordsIsLoggedOnceWithTheirCount) {
    const Reader& reader = GetParam();
    constexpr int kBad = 5000;
    std::string content = reader.goodRecord;
    for (int i = 0; i < kBad; ++i) {
        content += reader.badRecord;
    }
    content += reader.goodRecord;
    kivtest::writeFile(dir / reader.fileName, content);
    const auto product = reader.make();
    // Not the debugging lines of the product's thread, which may start at any time.
    const kivtest::CapturingLogWriter log(zuz::LOG_INFO);
    product->ProcessDataFile((dir / reader.fileName).string());

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1U) << log.all().substr(0, 2000);
    const std::string& line = lines.front().text;
    EXPECT_NE(line.find(reader.words), std::string::npos) << line;
    EXPECT_NE(line.find(" 5000 of 5002 "), std::string::npos) << line;
    EXPECT_NE(line.find((dir / reader.fileName).string()), std::string::npos) << line;
    EXPECT_LT(line.size(), 2000U) << line;
}

TEST_P(BadRecordLogTest, AFileWithoutBadRecordsLogsNothing) {
    const Reader& reader = GetParam();
    kivtest::writeFile(dir / reader.fileName, std::string(reader.goodRecord) + reader.goodRecord);
    const auto product = reader.make();
    const kivtest::CapturingLogWriter log(zuz::LOG_WARN);
    product->ProcessDataFile((dir / reader.fileName).string());
    EXPECT_EQ(log.all(), "");
}

INSTANTIATE_TEST_SUITE_P(TextReaders, BadRecordLogTest, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace badrecordlogtest
