#pragma once

#include <chrono>
#include <cstddef>
#include <string>

/// A serial device opened raw for reading: exclusive, 8N1, at one of the
/// standard baud rates. A read waits up to a total time for the first byte,
/// then collects bytes until the line stays quiet for the inter-byte time, the
/// buffer is full or the total time is up. Another thread may interrupt reads.
class SerialPort {
public:
    /// The operation that failed, so that the caller can name it in its log line.
    enum class Step { none, open, getState, setState };

    struct OpenResult {
        Step failedStep = Step::none;
        /// errno of the failure; EINVAL for a baud rate outside the table.
        int error = 0;
        bool ok() const { return failedStep == Step::none; }
    };

    struct ReadResult {
        std::size_t count = 0;
        /// errno of a failed read; EIO when the device hung up.
        int error = 0;
        bool interrupted = false;
        bool ok() const { return error == 0 && !interrupted; }
    };

    struct Timeouts {
        std::chrono::milliseconds total{2048};
        std::chrono::milliseconds interByte{10};
    };

    SerialPort();
    /// Closes the device.
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    /// Opens an existing device for reading and writing, not as the controlling
    /// terminal and exclusively, and sets raw 8N1 at the baud rate.
    OpenResult open(const std::string& device, int baudRate);
    bool isOpen() const { return mFd >= 0; }
    /// Discards what was received and not yet read; the errno of a failure, else 0.
    int purgeInput();
    /// Reads up to size bytes; a count of 0 means nothing arrived in time.
    ReadResult read(char* buffer, std::size_t size, const Timeouts& timeouts);
    /// Ends a read in progress and makes every later read return at once.
    /// Safe from any thread.
    void interrupt();
    void close();

    /// The termios speed of a baud rate; false for a rate outside the table.
    static bool speedOf(int baudRate, unsigned int& speed);

private:
    int mFd = -1;
    /// Becomes readable on interrupt; polled beside the device.
    int mWakeFd = -1;
};
