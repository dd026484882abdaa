/*
 * Drives SerialPort against a pseudo-terminal, whose master side plays the device, so no hardware
 * is needed. A test opens the port on the terminal's name, writes through the master and reads
 * back through the port. Errors are compared as errno values, with 0 for success. The last tests
 * cover the ways a read ends without data: a vanished device, an interrupt and a port that was not
 * opened.
 */
#include "platform/serial/SerialPort.h"

#include "tests/support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include <array>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

using kivtest::PseudoTerminal;

// A failed read is reported here but does not stop the test; the caller then gets whatever count
// the result holds.
std::string readAll(SerialPort& port, SerialPort::Timeouts timeouts = {5s, 20ms}) {
    std::array<char, 2048> buffer{};
    const SerialPort::ReadResult result = port.read(buffer.data(), buffer.size(), timeouts);
    EXPECT_TRUE(result.ok()) << result.error;
    return std::string(buffer.data(), result.count);
}

/// Reads until size bytes came or a read brings nothing (a loaded machine may split the bytes).
std::string readBytes(SerialPort& port, std::size_t size) {
    // May return more than size bytes, since a read takes up to a full buffer. The exact
    // comparison in the tests then shows the surplus.
    std::string text;
    while (text.size() < size) {
        const std::string more = readAll(port);
        if (more.empty()) break;
        text += more;
    }
    return text;
}

TEST(SerialPortTest, ReadsWhatTheDeviceSendsUnchanged) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.name().empty());
    SerialPort port;
    ASSERT_TRUE(port.open(pty.name(), 4800).ok());
    EXPECT_TRUE(port.isOpen());
    // Line ends are the sensitive part: a terminal left in its default mode would turn the
    // carriage return into a newline. The text is 10 + 10 = 20 bytes, the size asked for below.
    ASSERT_TRUE(pty.write("$GPGGA,1\r\nline two\r\n"));
    EXPECT_EQ(readBytes(port, 20), "$GPGGA,1\r\nline two\r\n");
}

TEST(SerialPortTest, AQuietLineGivesNoBytes) {
    PseudoTerminal pty;
    SerialPort port;
    ASSERT_TRUE(port.open(pty.name(), 9600).ok());
    EXPECT_EQ(readAll(port, {20ms, 10ms}), "");
}

TEST(SerialPortTest, PurgeDropsWhatWasNotRead) {
    PseudoTerminal pty;
    SerialPort port;
    ASSERT_TRUE(port.open(pty.name(), 9600).ok());
    ASSERT_TRUE(pty.write("old bytes"));
    // Without this wait the old bytes could arrive after the purge and turn up in the read that
    // expects "new".
    ASSERT_TRUE(pty.waitForInput());
    EXPECT_EQ(port.purgeInput(), 0);
    ASSERT_TRUE(pty.write("new"));
    EXPECT_EQ(readBytes(port, 3), "new");
}

TEST(SerialPortTest, OpenFailuresNameTheirStep) {
    PseudoTerminal pty;
    struct Case {
        std::string device;
        int baud;
        SerialPort::Step step;
        int error;
    };
    // The rows fail at different points: no such file, a rate that is not supported on a good
    // terminal, and a file that opens but is no terminal. The last still counts as a failure of
    // the open step.
    for (const Case& c : {Case{"/dev/kiv-no-such-device", 4800, SerialPort::Step::open, ENOENT},
                          Case{pty.name(), 12345, SerialPort::Step::setState, EINVAL},
                          Case{"/dev/null", 4800, SerialPort::Step::open, ENOTTY}}) {
        SerialPort port;
        const SerialPort::OpenResult result = port.open(c.device, c.baud);
        EXPECT_EQ(result.failedStep, c.step) << c.device;
        EXPECT_EQ(result.error, c.error) << c.device;
        EXPECT_FALSE(port.isOpen());
    }
}

TEST(SerialPortTest, TheStandardRatesAreKnown) {
    for (const int rate : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}) {
        unsigned int speed = 0;
        EXPECT_TRUE(SerialPort::speedOf(rate, speed)) << rate;
    }
    unsigned int speed = 0;
    EXPECT_FALSE(SerialPort::speedOf(0, speed));
    EXPECT_FALSE(SerialPort::speedOf(-4800, speed));
}

TEST(SerialPortTest, ASecondOpenIsRefusedWhileTheFirstHoldsTheDevice) {
    // The kernel lets a privileged process open a terminal held for exclusive use, so the expected
    // EBUSY would not come.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "exclusive use does not bind the super-user";
    }
    PseudoTerminal pty;
    SerialPort first;
    ASSERT_TRUE(first.open(pty.name(), 4800).ok());
    SerialPort second;
    const SerialPort::OpenResult result = second.open(pty.name(), 4800);
    EXPECT_EQ(result.failedStep, SerialPort::Step::open);
    EXPECT_EQ(result.error, EBUSY);
}

TEST(SerialPortTest, AVanishedDeviceFailsTheRead) {
    PseudoTerminal pty;
    SerialPort port;
    ASSERT_TRUE(port.open(pty.name(), 4800).ok());
    pty.closeMaster();
    std::array<char, 64> buffer{};
    const SerialPort::ReadResult result = port.read(buffer.data(), buffer.size(), {5s, 10ms});
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.interrupted);
    EXPECT_NE(result.error, 0);
}

TEST(SerialPortTest, InterruptEndsAWaitingReadAndEveryLaterOne) {
    PseudoTerminal pty;
    SerialPort port;
    ASSERT_TRUE(port.open(pty.name(), 4800).ok());
    // The interrupt may land before the read starts or while it waits. Both orders must end the
    // read, which works because an interrupt stays in force, as the second read confirms.
    std::thread other([&port] { port.interrupt(); });
    std::array<char, 64> buffer{};
    const SerialPort::ReadResult result = port.read(buffer.data(), buffer.size(), {60s, 10ms});
    other.join();
    EXPECT_TRUE(result.interrupted);
    EXPECT_TRUE(port.read(buffer.data(), buffer.size(), {60s, 10ms}).interrupted);
}

TEST(SerialPortTest, AClosedPortCannotBeRead) {
    SerialPort port;
    std::array<char, 8> buffer{};
    EXPECT_EQ(port.read(buffer.data(), buffer.size(), {}).error, EBADF);
    EXPECT_EQ(port.purgeInput(), EBADF);
}

}  // namespace
