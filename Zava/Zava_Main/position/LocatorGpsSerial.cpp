/*
 * Reads GPS sentences from a serial port on a thread of its own and keeps the latest fix for other
 * threads to fetch. configure() opens the port and starts the thread, which alternates between one
 * read and one pause. An accepted sentence replaces the fix and resets the failure count; a device
 * error or too many failures removes the fix and ends the thread. mMutex guards the fix and the
 * stop flag, and the destructor ends the thread from either of its two waits.
 */
#include "Zava/Zava_Main/position/LocatorGpsSerial.h"

#include "Zava/Zava_Main/position/NmeaParser.h"
#include "framework/console/ErrorNumberText.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/threads/ThreadUtils.h"

#include <array>
#include <string_view>
#include <system_error>

namespace {

using zuz::modules::GPS;

}  // namespace

LocatorGpsSerial::LocatorGpsSerial(Timing timing) : mTiming(timing) {}

LocatorGpsSerial::LocatorGpsSerial() : LocatorGpsSerial(Timing{}) {}

// The order matters. The flag is set first, so a read or pause that ends early finds it; then the
// pause is woken and the read interrupted. The port is closed after the join because the thread
// may use it until then.
LocatorGpsSerial::~LocatorGpsSerial() {
    {
        const std::lock_guard lock(mMutex);
        mStopRequested = true;
    }
    mWake.notify_all();
    mPort.interrupt();
    if (mReader.joinable()) {
        mReader.join();
    }
    mPort.close();
}

void LocatorGpsSerial::configure(const zuz::ServiceProperties& properties) {
    const auto port = properties.find("NMEAPort");
    const auto baud = properties.find("NMEABaud");
    if (port == properties.end() || baud == properties.end()) {
        return;
    }
    // Both values are converted before a member changes, so a wrong type leaves the source
    // unconfigured.
    const std::string portName = zuz::any_cast<std::string>(port->second);
    const int baudRate = zuz::any_cast<int>(baud->second);
    mPortName = portName;
    mBaudRate = baudRate;
    // Set before the port is tried: isActive() reports true even if opening fails, while
    // getLocation() goes on returning false.
    mConfigured = true;
    openPort();
}

bool LocatorGpsSerial::getLocation(LatLon& position, double& altitudeFt) {
    if (!mConfigured) {
        return false;
    }
    // Position and altitude are copied under one lock, so they belong to the same fix. Without a
    // fix the caller's variables stay untouched.
    const std::lock_guard lock(mMutex);
    if (mHasFix) {
        position = mPosition;
        altitudeFt = mAltitudeFt;
    }
    return mHasFix;
}

bool LocatorGpsSerial::isActive() { return mConfigured; }

void LocatorGpsSerial::openPort() {
    const SerialPort::OpenResult opened = mPort.open(mPortName, mBaudRate);
    switch (opened.failedStep) {
        case SerialPort::Step::none:
            break;
        case SerialPort::Step::open:
            ZUZ_LOG(zuz::LOG_ERROR, GPS,
                    "Error opening port for GPS: " << mPortName << ", error code: " << errorNumberText(opened.error));
            return;
        case SerialPort::Step::getState:
            ZUZ_LOG(zuz::LOG_ERROR, GPS,
                    "GetCommState returned an error, error code: " << errorNumberText(opened.error));
            return;
        case SerialPort::Step::setState:
            ZUZ_LOG(zuz::LOG_ERROR, GPS,
                    "SetCommState returned an error, error code: " << errorNumberText(opened.error));
            return;
    }
    try {
        // Set ahead of the thread, which clears it when it ends; the handler below takes it back
        // if no thread could be created.
        mReading = true;
        mReader = std::thread([this] { readLoop(); });
    } catch (const std::system_error&) {
        mReading = false;
        mPort.close();
        ZUZ_LOG(zuz::LOG_ERROR, GPS, "CAircraftState: Error in creating locationThread!");
    }
}

void LocatorGpsSerial::readLoop() {
    ThreadUtils::setCurrentThreadName("LocatorGpsSerial - Reading thread");
    ZUZ_LOG(zuz::LOG_DEBG, GPS, "LocatorGpsWin::getLocationFuncRedirector started");
    // Drops input that piled up before the thread began, so that the first fix comes from fresh
    // data.
    if (const int error = mPort.purgeInput(); error != 0) {
        ZUZ_LOG(zuz::LOG_ERROR, GPS, "PurgeComm returned an error, error code: " << errorNumberText(error));
        mPort.close();
    } else {
        int failures = 0;
        // The failure count lives across the rounds. On a silent line with the default timing, 16
        // reads of up to 2048 ms and 15 pauses of 1000 ms pass before the loop gives up, about 48
        // s.
        while (readOnce(failures) && pause()) {
        }
    }
    ZUZ_LOG(zuz::LOG_DEBG, GPS, "LocatorGpsWin::getLocationFuncRedirector ended");
    mReading = false;
}

bool LocatorGpsSerial::readOnce(int& failures) {
    std::array<char, kReadSize> buffer{};
    const SerialPort::ReadResult read = mPort.read(buffer.data(), buffer.size(), {mTiming.readTotal, mTiming.interByte});
    // Tested before the error, so a read broken off by the destructor is not logged as a device
    // failure.
    if (read.interrupted || stopRequested()) {
        return false;
    }
    if (!read.ok()) {
        // A fix from before the failure would otherwise be handed out for ever.
        clearFix();
        ZUZ_LOG(zuz::LOG_ERROR, GPS, "ReadFile returned an error, error code: " << errorNumberText(read.error));
        return false;
    }
    try {
        // An empty read, a text without an acceptable sentence and an exception from parsing all
        // fall through to the failure count below.
        if (read.count > 0) {
            if (const auto fix = parseNmea(std::string_view(buffer.data(), read.count))) {
                ZUZ_LOG(zuz::LOG_INFO, GPS,
                        "New GPS position: lat:" << fix->latitude << ", lon:" << fix->longitude
                                                 << ", alt:" << fix->altitudeFt << " ft");
                setFix(LatLon(fix->latitude, fix->longitude), fix->altitudeFt);
                failures = 0;
                return true;
            }
        }
    } catch (const std::exception& error) {
        ZUZ_LOG(zuz::LOG_ERROR, GPS, "GPS sentence not read: " << error.what());
    }
    // Failures 1 to 15 keep the last fix available; the 16th in a row removes it and ends the
    // thread. The port stays open until the destructor.
    if (++failures > kMaxFailures) {
        clearFix();
        return false;
    }
    return true;
}

bool LocatorGpsSerial::pause() {
    std::unique_lock lock(mMutex);
    // wait_for returns the predicate's value, true when a stop was requested, hence the negation.
    // The predicate also makes a spurious wake-up wait on for the rest of the pause.
    return !mWake.wait_for(lock, mTiming.pause, [this] { return mStopRequested; });
}

bool LocatorGpsSerial::stopRequested() {
    const std::lock_guard lock(mMutex);
    return mStopRequested;
}

void LocatorGpsSerial::setFix(const LatLon& position, double altitudeFt) {
    const std::lock_guard lock(mMutex);
    mPosition = position;
    mAltitudeFt = altitudeFt;
    mHasFix = true;
}

void LocatorGpsSerial::clearFix() {
    const std::lock_guard lock(mMutex);
    // The old coordinates remain stored, but getLocation() does not hand them out while the flag
    // is false.
    mHasFix = false;
}
