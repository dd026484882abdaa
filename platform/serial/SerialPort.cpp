/*
 * Runs a serial line in raw mode, with reads that end on a full buffer, a timeout, an error or a
 * call to interrupt. open sets the device up step by step and stores the descriptor only when all
 * steps succeeded; without one, purgeInput and read answer EBADF. read waits in poll on two
 * descriptors, the device and an eventfd that interrupt writes to. The eventfd is made with the
 * object and stays open when the device is closed.
 */
#include "platform/serial/SerialPort.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

struct BaudEntry {
    int rate;
    speed_t speed;
};

constexpr std::array<BaudEntry, 10> kBaudTable{{{1200, B1200},
                                                {2400, B2400},
                                                {4800, B4800},
                                                {9600, B9600},
                                                {19200, B19200},
                                                {38400, B38400},
                                                {57600, B57600},
                                                {115200, B115200},
                                                {230400, B230400},
                                                {460800, B460800}}};

int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

SerialPort::SerialPort() : mWakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SerialPort::~SerialPort() {
    close();
    if (mWakeFd >= 0) {
        ::close(mWakeFd);
    }
}

// Only the rates in the table are accepted; for another one, speed is left as it was.
bool SerialPort::speedOf(int baudRate, unsigned int& speed) {
    for (const BaudEntry& entry : kBaudTable) {
        if (entry.rate == baudRate) {
            speed = entry.speed;
            return true;
        }
    }
    return false;
}

SerialPort::OpenResult SerialPort::open(const std::string& device, int baudRate) {
    // The earlier port is dropped first, so a failed open leaves the object closed.
    close();
    // Non-blocking, so that neither the open nor a read waits on modem lines; reads wait in poll.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return {Step::open, errno};
    }
    // The callers pass errno by value, so the close in here cannot overwrite the reported error.
    const auto fail = [fd](Step step, int error) {
        ::close(fd);
        return OpenResult{step, error};
    };
    if (::ioctl(fd, TIOCEXCL) != 0) {
        return fail(Step::open, errno);
    }
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) {
        return fail(Step::getState, errno);
    }
    unsigned int speed = 0;
    if (!speedOf(baudRate, speed)) {
        return fail(Step::setState, EINVAL);
    }
    ::cfmakeraw(&settings);
    // Sets 8 data bits, no parity, one stop bit and no hardware flow control. CLOCAL ignores the
    // modem lines and CREAD turns the receiver on.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0 ||
        ::tcsetattr(fd, TCSANOW, &settings) != 0) {
        return fail(Step::setState, errno);
    }
    mFd = fd;
    return {};
}

int SerialPort::purgeInput() {
    if (mFd < 0) {
        return EBADF;
    }
    return ::tcflush(mFd, TCIFLUSH) == 0 ? 0 : errno;
}

SerialPort::ReadResult SerialPort::read(char* buffer, std::size_t size, const Timeouts& timeouts) {
    ReadResult result;
    if (mFd < 0) {
        result.error = EBADF;
        return result;
    }
    // Fixed once, so a retry after a signal or an empty read does not stretch the total time.
    const auto deadline = Clock::now() + timeouts.total;
    while (result.count < size) {
        // Before the first byte only the total time counts; after it the line may rest
        // for the inter-byte time at most.
        int waitMs = remainingMs(deadline);
        if (result.count > 0) {
            // With 1000 ms in total and 50 ms between bytes, a first byte at 300 ms leaves
            // min(700, 50) = 50 ms for the next.
            waitMs = std::min(waitMs, static_cast<int>(timeouts.interByte.count()));
        }
        // poll skips a negative descriptor, so without an eventfd the read still works but cannot
        // be interrupted.
        std::array<pollfd, 2> fds{{{mFd, POLLIN, 0}, {mWakeFd, POLLIN, 0}}};
        const int ready = ::poll(fds.data(), fds.size(), waitMs);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.error = errno;
            return result;
        }
        // Checked before the data, so an interruption wins over waiting bytes; those already read
        // stay counted. The eventfd is not drained here, so it stays readable for the next read.
        if ((fds[1].revents & POLLIN) != 0) {
            result.interrupted = true;
            return result;
        }
        // A timeout is not an error: the result holds the bytes that came, perhaps none.
        if (ready == 0) {
            return result;
        }
        // With POLLIN set, a hang-up does not stop the read, so bytes still waiting are taken
        // first.
        if ((fds[0].revents & POLLIN) == 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            result.error = (fds[0].revents & POLLNVAL) != 0 ? EBADF : EIO;
            return result;
        }
        const ssize_t got = ::read(mFd, buffer + result.count, size - result.count);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            result.error = errno;
            return result;
        }
        if (got == 0) {
            // End of file on a terminal: the device is gone.
            result.error = EIO;
            return result;
        }
        result.count += static_cast<std::size_t>(got);
    }
    return result;
}

void SerialPort::interrupt() {
    if (mWakeFd >= 0) {
        const std::uint64_t one = 1;
        // A full counter still reads as readable, so a failed write loses nothing.
        [[maybe_unused]] const ssize_t written = ::write(mWakeFd, &one, sizeof one);
    }
}

void SerialPort::close() {
    // The member becomes -1 as the descriptor is closed, so a second close does nothing.
    if (mFd >= 0) {
        ::close(std::exchange(mFd, -1));
    }
}
