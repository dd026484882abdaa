#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "Zava/Zava_Main/position/ILocatorGps.h"
#include "flightplan/geodesy/LatLon.h"
#include "platform/serial/SerialPort.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

/// Reads NMEA 0183 sentences from a GPS receiver on a serial device and keeps
/// the last fix of a GGA sentence. Its reading thread ends after 16 reads in a
/// row without an acceptable sentence, or when the device fails; the fix is
/// then gone until the source is made anew.
class LocatorGpsSerial final : public ILocatorGps {
public:
    /// A read waits at most readTotal for data (1 ms per byte of the 2048-byte
    /// buffer) and ends when the line rests interByte; pause follows every read.
    struct Timing {
        std::chrono::milliseconds readTotal{2048};
        std::chrono::milliseconds interByte{10};
        std::chrono::milliseconds pause{1000};
    };

    static constexpr std::size_t kReadSize = 2048;
    /// Reads in a row without an accepted sentence that the thread tolerates.
    static constexpr int kMaxFailures = 15;

    explicit LocatorGpsSerial(Timing timing);
    LocatorGpsSerial();
    /// Stops the reading thread, interrupting a read in progress, and joins it.
    ~LocatorGpsSerial() override;
    LocatorGpsSerial(const LocatorGpsSerial&) = delete;
    LocatorGpsSerial& operator=(const LocatorGpsSerial&) = delete;

    /// Takes NMEAPort (a device path) and NMEABaud; only with both is the source
    /// configured and the port opened. A value of another type raises std::bad_cast.
    void configure(const zuz::ServiceProperties& properties);

    bool getLocation(LatLon& position, double& altitudeFt) override;
    bool isActive() override;

    /// True while the reading thread is inside its loop.
    bool isReading() const { return mReading.load(); }

private:
    void openPort();
    void readLoop();
    /// Reads and parses once; false when the thread must end.
    bool readOnce(int& failures);
    /// Waits the pause; false when a stop was asked for.
    bool pause();
    bool stopRequested();
    void setFix(const LatLon& position, double altitudeFt);
    void clearFix();

    const Timing mTiming;
    bool mHasFix = false;
    int mBaudRate = 0;
    std::string mPortName;
    bool mStopRequested = false;
    LatLon mPosition;
    double mAltitudeFt = 0.0;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::atomic<bool> mConfigured{false};
    std::atomic<bool> mReading{false};
    SerialPort mPort;
    std::thread mReader;
};
