/*
 * Runs LocatorGpsSerial against a pseudo terminal that plays the GPS receiver. Calling configure()
 * opens the port and starts a reader thread, which turns sentences into a fix that getLocation()
 * returns. The tests keep three states apart: configured (isActive), thread running (isReading)
 * and fix present (hasFix). Quiet reads, refused sentences, a vanished device and destruction each
 * end the thread, and the timing chosen decides which of these can be the cause.
 */
#include "Zava/Zava_Main/position/LocatorGpsSerial.h"

#include "flightplan/geodesy/LatLon.h"
#include "tests/Zava/Zava_Main/support/NmeaSentences.h"
#include "tests/Zava/Zava_Main/support/ProcessThreads.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace locatorgpsserialtest {
namespace {

using namespace std::chrono_literals;
using kivtest::PseudoTerminal;

/// Reads that end quickly when the line is quiet, and almost no pause.
constexpr LocatorGpsSerial::Timing kQuick{20ms, 10ms, 1ms};
/// Reads that wait a minute for data: only bytes end them early.
constexpr LocatorGpsSerial::Timing kPatient{60s, 10ms, 1ms};

zuz::ServiceProperties portSettings(const std::string& device, int baud = 4800) {
    return {{"NMEAPort", device}, {"NMEABaud", baud}};
}

// Discards the coordinates; for tests that only ask whether a fix exists.
bool hasFix(LocatorGpsSerial& gps) {
    LatLon position;
    double altitude = 0.0;
    return gps.getLocation(position, altitude);
}

/// Writes the sentence until the source holds a fix (the reader drops what came before it started).
bool feedUntilFix(const PseudoTerminal& pty, LocatorGpsSerial& gps, const std::string& sentence) {
    return kivtest::eventually([&] {
        pty.write(sentence);
        return kivtest::eventually([&] { return hasFix(gps); }, 100ms);
    });
}

// Each test creates its source as a local, so the source and its thread are gone before the
// terminal and the log are destroyed.
class LocatorGpsSerialTest : public ::testing::Test {
protected:
    kivtest::CapturingLogWriter log{zuz::LOG_DEBG};
    PseudoTerminal pty;
};

TEST_F(LocatorGpsSerialTest, SentencesFromTheReceiverGiveTheFix) {
    LocatorGpsSerial gps(kQuick);
    gps.configure(portSettings(pty.name()));
    EXPECT_TRUE(gps.isActive());
    ASSERT_TRUE(feedUntilFix(pty, gps, kivtest::ggaSentence()));
    LatLon position;
    double altitude = 0.0;
    ASSERT_TRUE(gps.getLocation(position, altitude));
    EXPECT_DOUBLE_EQ(position.latitude, 45.5);
    EXPECT_DOUBLE_EQ(position.longitude, 7.25);
    EXPECT_NEAR(altitude, 328.084, 1e-9);
    EXPECT_TRUE(log.contains("New GPS position: lat:45.5, lon:7.25, alt:328.084 ft"));
    EXPECT_TRUE(log.contains("LocatorGpsWin::getLocationFuncRedirector started"));
}

TEST_F(LocatorGpsSerialTest, WithoutPortOrBaudTheSourceIsNotConfigured) {
    // Nothing set, then the port alone, then the baud rate alone: both settings are needed before
    // anything is opened.
    for (const zuz::ServiceProperties& settings :
         {zuz::ServiceProperties{}, zuz::ServiceProperties{{"NMEAPort", pty.name()}},
          zuz::ServiceProperties{{"NMEABaud", 4800}}}) {
        LocatorGpsSerial gps(kQuick);
        gps.configure(settings);
        EXPECT_FALSE(gps.isActive());
        EXPECT_FALSE(gps.isReading());
        EXPECT_FALSE(hasFix(gps));
    }
}

TEST_F(LocatorGpsSerialTest, AMistypedSettingIsRefused) {
    LocatorGpsSerial gps(kQuick);
    // The baud rate is text where a number is expected. The exception reaches the caller, and the
    // source stays unconfigured.
    EXPECT_THROW(gps.configure({{"NMEAPort", pty.name()}, {"NMEABaud", "4800"}}), std::bad_cast);
    EXPECT_FALSE(gps.isActive());
}

TEST_F(LocatorGpsSerialTest, PortFailuresAreLoggedAndLeaveTheSourceConfiguredWithoutFix) {
    struct Case {
        std::string device;
        int baud;
        std::string line;
    };
    // One case fails on opening the device, the other opens it but asks for 4801 baud, which is
    // refused. Both leave the source active but without a reader thread.
    for (const Case& c :
         {Case{"/dev/kiv-no-gps", 4800,
               "Error opening port for GPS: /dev/kiv-no-gps, error code: No such file or directory"},
          Case{pty.name(), 4801, "SetCommState returned an error, error code: Invalid argument"}}) {
        log.clear();
        LocatorGpsSerial gps(kQuick);
        gps.configure(portSettings(c.device, c.baud));
        EXPECT_TRUE(gps.isActive()) << c.device;
        EXPECT_FALSE(gps.isReading()) << c.device;
        EXPECT_FALSE(hasFix(gps)) << c.device;
        EXPECT_TRUE(log.contains(c.line)) << log.all();
        // Other levels may come from any module, but errors have to carry the GPS module id.
        for (const auto& line : log.lines()) {
            if (line.level == zuz::LOG_ERROR) {
                EXPECT_EQ(line.module, zuz::moduleId("GPS ")) << line.text;
            }
        }
    }
}

TEST_F(LocatorGpsSerialTest, SixteenQuietReadsInARowClearTheFixAndEndTheThread) {
    LocatorGpsSerial gps(kQuick);
    gps.configure(portSettings(pty.name()));
    ASSERT_TRUE(feedUntilFix(pty, gps, kivtest::ggaSentence()));
    // Nothing is written after the fix, so the quiet reads follow one another without a break.
    // Sixteen waits of 20 ms come to about a third of a second.
    ASSERT_TRUE(kivtest::eventually([&] { return !gps.isReading(); }));
    EXPECT_FALSE(hasFix(gps));
    EXPECT_TRUE(gps.isActive());
    EXPECT_TRUE(log.contains("LocatorGpsWin::getLocationFuncRedirector ended"));
}

TEST_F(LocatorGpsSerialTest, RefusedSentencesCountAsFailures) {
    // With a wait of a minute per read, quiet reads cannot end the thread within the 20 seconds
    // allowed below.
    LocatorGpsSerial gps(kPatient);
    gps.configure(portSettings(pty.name()));
    ASSERT_TRUE(feedUntilFix(pty, gps, kivtest::ggaSentence()));

    // A receiver that keeps talking, in sentences with a wrong checksum: every read gets
    // bytes at once, so only the refused sentences can end the thread. A read that fills its
    // buffer cuts a sentence, and a head cut before the checksum is read as a sentence that
    // has none; the sentences report no fix, so that such a head is refused as well.
    std::string bad = kivtest::nmeaSentence("GPGGA,123519,4530.000,N,00715.000,E,0,08,0.9,100.0,M,46.9,M,,");
    // The sentence ends in two checksum digits, a carriage return and a line feed, so the third
    // character from the end is the last digit. Swapping '0' for '1', or anything else for '0',
    // always makes it wrong.
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
    ::fcntl(pty.master(), F_SETFL, ::fcntl(pty.master(), F_GETFL) | O_NONBLOCK);
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        while (!stop) {
            if (!pty.write(bad)) std::this_thread::yield();
        }
    });
    // The result is kept and asserted after the join, because leaving the test with a joinable
    // std::thread would terminate the program.
    const bool ended = kivtest::eventually([&] { return !gps.isReading(); }, 20s);
    stop = true;
    receiver.join();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(hasFix(gps));
}

TEST_F(LocatorGpsSerialTest, AVanishedReceiverEndsTheThreadWithAnErrorLine) {
    LocatorGpsSerial gps(kPatient);
    gps.configure(portSettings(pty.name()));
    ASSERT_TRUE(feedUntilFix(pty, gps, kivtest::ggaSentence()));
    // Closing the master side makes the pending read fail at once with an input/output error, so
    // the thread ends long before the one minute wait.
    pty.closeMaster();
    ASSERT_TRUE(kivtest::eventually([&] { return !gps.isReading(); }));
    EXPECT_FALSE(hasFix(gps));
    EXPECT_TRUE(log.contains("ReadFile returned an error, error code: Input/output error")) << log.all();
}

TEST_F(LocatorGpsSerialTest, DestroyingDuringABlockedReadReturnsPromptly) {
    std::chrono::steady_clock::duration took{};
    {
        // Held by pointer so that reset() runs the destructor at a moment the test can time.
        auto gps = std::make_unique<LocatorGpsSerial>(kPatient);
        gps->configure(portSettings(pty.name()));
        ASSERT_TRUE(gps->isReading());
        // Waits until the thread is visible by name, so that destruction meets a running reader.
        // Linux limits thread names to 15 characters, hence the cut name.
        ASSERT_TRUE(kivtest::waitForThread("LocatorGpsSeria"));
        const auto start = std::chrono::steady_clock::now();
        gps.reset();
        took = std::chrono::steady_clock::now() - start;
    }
    // Far below the 60 seconds a read may wait, so the destructor must have interrupted the read
    // instead of sitting it out.
    EXPECT_LT(took, 3s);
    EXPECT_FALSE(kivtest::processHasThread("LocatorGpsSeria"));
}

}  // namespace
}  // namespace locatorgpsserialtest
