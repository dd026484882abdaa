// The text products read their stored files whole through the capped reader: a FIFO at a
// stored path is refused at once, a file above the cap is refused instead of flooding the
// decoder, and an empty file holds nothing to take; each is named in the log with why. A file that
// cannot be opened keeps the reader's own words.
#include "framework/time/DateTimeText.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "weather/text/CAirportWx.h"
#include "weather/text/Pirep.h"
#include "weather/text/Sigmet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storedtextfilereadtest {
namespace {

struct Reader {
    const char* name;
    const char* fileName;
    /// One well-formed record of the product.
    const char* sample;
    /// The words of the log line naming a file that cannot be opened.
    const char* failure;
    /// The kind of file in the log line naming a file that was refused.
    const char* kind;
    /// Reads the file with a fresh product; the number of records it then holds.
    std::function<std::size_t(const std::string&)> readAndCount;
};

const Reader kReaders[] = {
    {"SIGMET", "sigmets_26-6.wdp",
     "#2612101600\n4\n2 48\n3 48\n3 49\n2 49\nLFFF SIGMET 1 VALID 101200/101600 LFPW-\nLFFF PARIS FIR SEV TURB FCST\n",
     "Sigmet: std::ifstream::good() is false for filename: ", "SIGMET",
     [](const std::string& path) {
         Sigmet product{nullptr};
         product.ProcessDataFile(path);
         std::vector<TextProductInfo> sigmets;
         product.GetSigmetVector(sigmets);
         return sigmets.size();
     }},
    {"PIREP", "pireps_26-6.wdp", "#2612101130 47 8 3 3 1 A\nUA /OV LSZH/TM 1130/FL100/TP A320/TB 3\n",
     "CPirep: std::ifstream::good() is false for filename: ", "PIREP",
     [](const std::string& path) {
         Pirep product{nullptr};
         product.ProcessDataFile(path);
         std::vector<TextProductInfo> pireps;
         product.GetPirepVector(pireps);
         return pireps.size();
     }},
    {"airport weather", "metars_26-6.wdp", "HEADER#2612101150 EDDF 9999 240 5 25 050 EDDF 101150Z\n",
     "CAirportWx: std::ifstream::fail() is true for filename: ", "Airport weather",
     [](const std::string& path) {
         CAirportWx product{nullptr};
         product.ProcessDataFile(path);
         AirportWxRecord record;
         return product.GetAirportWx("EDDF", record) ? record.metars.size() : std::size_t{0};
     }},
};

class StoredTextFileReadTest : public ::testing::Test {
protected:
    kivtest::FakeTime clock{parseIsoDateTime("20261210T120000", false)};
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
};

TEST_F(StoredTextFileReadTest, AFifoAtTheStoredPathIsRefusedWithoutWaiting) {
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        log.clear();
        const std::string path = (dir / reader.fileName).string();
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        auto records = std::async(std::launch::async, reader.readAndCount, path);
        if (records.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the reader waits on the FIFO";
            // A writer that comes and goes ends the reader's wait.
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
        }
        EXPECT_EQ(records.get(), 0u);
        EXPECT_TRUE(log.contains(std::string(reader.kind) + " file rejected (it is no regular file): " + path))
            << log.all();
        EXPECT_FALSE(log.contains(reader.failure)) << log.all();
        std::filesystem::remove(path);
    }
}

TEST_F(StoredTextFileReadTest, AFileAboveTheCapIsRefused) {
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        log.clear();
        const std::filesystem::path path = dir / reader.fileName;
        kivtest::writeFile(path, reader.sample);
        EXPECT_EQ(reader.readAndCount(path.string()), 1u) << "the sample is read\n" << log.all();

        // The rest of the file is a hole: the size is there without writing it.
        std::filesystem::resize_file(path, TextData::kMaxStoredFileBytes + 1);
        EXPECT_EQ(reader.readAndCount(path.string()), 0u);
        EXPECT_TRUE(log.contains(std::string(reader.kind) + " file rejected (it is larger than " +
                                 std::to_string(TextData::kMaxStoredFileBytes) + " bytes): " + path.string()))
            << log.all();
        EXPECT_FALSE(log.contains(reader.failure)) << log.all();
    }
}

TEST_F(StoredTextFileReadTest, EachFaultOfAStoredFileIsRefusedNamingTheFileAndWhy) {
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        /// Logged in the reader's own words; else as a refused file, with the reason.
        bool cannotOpen;
        const char* reason;
    } faults[] = {
        {"empty", [](const std::filesystem::path& path) { kivtest::writeFile(path, ""); }, false, "it is empty"},
        {"folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }, false,
         "it is no regular file"},
        {"missing", [](const std::filesystem::path&) {}, true, nullptr},
    };
    for (const Reader& reader : kReaders) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(reader.name) + ", " + fault.name);
            log.clear();
            const std::filesystem::path path = dir / reader.fileName;
            fault.make(path);
            EXPECT_EQ(reader.readAndCount(path.string()), 0u);
            const std::string line =
                fault.cannotOpen ? std::string(reader.failure) + path.string() + "!"
                                 : std::string(reader.kind) + " file rejected (" + fault.reason + "): " + path.string();
            EXPECT_TRUE(log.contains(line)) << log.all();
            std::filesystem::remove_all(path);
        }
    }
}

}  // namespace
}  // namespace storedtextfilereadtest
