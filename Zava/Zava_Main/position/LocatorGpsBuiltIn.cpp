/*
 * Supplies the own aircraft's position to direct callers and, when the settings allow it, to the
 * data pool. Activation makes a source, registers three value pairs with a producer and starts a
 * thread that copies the fix into them once per period. The source is shared between that thread
 * and the callers under mSourceMutex, while mStopMutex guards the stop flag alone. Deactivation
 * ends the thread before the source is deleted, but keeps the producer for the next activation.
 * The data pool has to be set before activate(), because registration is skipped without it.
 */
#include "Zava/Zava_Main/position/LocatorGpsBuiltIn.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpProducer.h"
#include "Zava/Zava_Main/position/LocatorGpsSerial.h"
#include "flightplan/geodesy/LatLon.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/threads/ThreadUtils.h"

#include <algorithm>

namespace {

using zuz::modules::GPS;

// A mistyped port setting throws out of configure(); the half-made source is then deleted here and
// activate() logs the error. With port or baud missing, the source is still returned but reports
// itself inactive.
std::unique_ptr<ILocatorGps> makeSerialSource(const zuz::ServiceProperties& properties) {
    auto source = std::make_unique<LocatorGpsSerial>();
    source->configure(properties);
    return source;
}

/// The nested set under key; null when the key is missing. Another type raises std::bad_cast.
const zuz::ServiceProperties* nestedSet(const zuz::ServiceProperties& properties, const std::string& key) {
    const auto entry = properties.find(key);
    return entry == properties.end() ? nullptr : &zuz::RefAnyCast<zuz::ServiceProperties>(entry->second);
}

}  // namespace

LocatorGpsBuiltIn::LocatorGpsBuiltIn() : LocatorGpsBuiltIn(makeSerialSource) {}

LocatorGpsBuiltIn::LocatorGpsBuiltIn(SourceMaker makeSource) : mMakeSource(std::move(makeSource)) {}

LocatorGpsBuiltIn::~LocatorGpsBuiltIn() { deactivate(); }

void LocatorGpsBuiltIn::activate(const zuz::ServiceProperties& properties) {
    try {
        // The old source goes first, since a serial source holds its port until it is deleted and
        // the new one may open the same device.
        if (mSource) {
            deactivate();
        }
        // Made outside the lock, so that callers of getLocation() need not wait while a port is
        // being opened.
        std::unique_ptr<ILocatorGps> source = mMakeSource(properties);
        {
            const std::lock_guard lock(mSourceMutex);
            mSource = std::move(source);
        }
        // The thread must not start unless registration succeeded, because publish() uses the
        // producer and the three pairs without checking them. Assigning to a std::thread that is
        // still joinable would end the program.
        if (registerProducer(properties) && !mPublisher.joinable()) {
            startThread();
        }
    } catch (const std::exception& error) {
        ZUZ_LOG(zuz::LOG_WARN, GPS, mName << "::activate - setting not taken: " << error.what());
    } catch (const zuz::BaseException& error) {
        // The data pool refused the registration (an id already produced, or of another type).
        ZUZ_LOG(zuz::LOG_ERROR, GPS, mName << "::activate - not published: " << error.what());
    }
}

bool LocatorGpsBuiltIn::registerProducer(const zuz::ServiceProperties& properties) {
    if (mDataPool == nullptr) {
        return false;
    }
    const zuz::ServiceProperties* settings = nestedSet(properties, "DataPool");
    if (settings == nullptr) {
        return false;
    }
    const auto period = settings->find("period");
    if (period == settings->end()) {
        return false;
    }
    // Microseconds; a setting of 5000 is raised to 10000. The new period is stored even if one of
    // the checks below then fails.
    mPeriodUs = std::max<long long>(zuz::any_cast<int>(period->second), kMinPeriod.count());
    const zuz::ServiceProperties* parameters = nestedSet(*settings, "parameters");
    if (parameters == nullptr) {
        return false;
    }
    const auto latitude = parameters->find("latitude");
    const auto longitude = parameters->find("longitude");
    const auto altitude = parameters->find("altitude");
    if (latitude == parameters->end() || longitude == parameters->end() || altitude == parameters->end()) {
        return false;
    }
    if (mProducer) {
        // The pool keeps one producer per id for the life of the service.
        return true;
    }
    // The pairs start as invalid, so 0/0 is not taken for a position before the first fix.
    mLatitude = std::make_shared<zuz::DpPairDoubleBool>(0.0, false);
    mLongitude = std::make_shared<zuz::DpPairDoubleBool>(0.0, false);
    mAltitude = std::make_shared<zuz::DpPairDoubleBool>(0.0, false);
    auto producer = std::make_unique<zuz::DpProducer>();
    producer->addFactory(&mItemFactory);
    producer->connect(mName, mDataPool);
    const char* type = zuz::TYPE_PAIR_DOUBLE_BOOL;
    producer->add(mLatitude, type, "latitude", type, latitude->second.ToString());
    producer->add(mLongitude, type, "longitude", type, longitude->second.ToString());
    producer->add(mAltitude, type, "altitude", type, altitude->second.ToString());
    // Kept only after all three items were added: if an add throws, mProducer stays null and the
    // next activation tries again.
    mProducer = std::move(producer);
    return true;
}

void LocatorGpsBuiltIn::startThread() {
    {
        // An earlier deactivate() leaves the flag set; without this reset the new loop would end
        // at once.
        const std::lock_guard lock(mStopMutex);
        mStopRequested = false;
    }
    // Set before the thread exists, because the thread clears it at its end and a later write here
    // could overwrite that.
    mRunning = true;
    try {
        mPublisher = std::thread([this] { publishLoop(); });
    } catch (const std::system_error& error) {
        mRunning = false;
        ZUZ_LOG(zuz::LOG_ERROR, GPS, mName << " - publishing thread not started: " << error.what());
    }
}

void LocatorGpsBuiltIn::publishLoop() {
    ThreadUtils::setCurrentThreadName("LocatorGpsBuiltIn - Publishing thread");
    std::unique_lock lock(mStopMutex);
    while (!mStopRequested) {
        // Publishing runs without the lock, so deactivate() can set the flag meanwhile; it is then
        // seen before the next wait.
        lock.unlock();
        publish(false);
        lock.lock();
        // A stop request cuts the wait short. The period counts from the end of one publication,
        // so a round lasts the period plus the publishing time.
        mStopSignal.wait_for(lock, std::chrono::microseconds(mPeriodUs.load()), [this] { return mStopRequested; });
    }
    lock.unlock();
    // The last publication marks the values invalid, so that readers of the pool do not go on
    // using an old fix.
    publish(true);
    mRunning = false;
}

void LocatorGpsBuiltIn::publish(bool final) {
    LatLon position;
    double altitudeFt = 0.0;
    bool valid = false;
    if (!final) {
        const std::lock_guard lock(mSourceMutex);
        valid = mSource && mSource->isActive() && mSource->getLocation(position, altitudeFt);
    }
    if (valid) {
        *mLatitude = {position.latitude, true};
        *mLongitude = {position.longitude, true};
        *mAltitude = {altitudeFt, true};
    } else {
        // Clears the flags alone; the numbers of the last fix stay in the pairs, so readers must
        // check the flag.
        mLatitude->second = false;
        mLongitude->second = false;
        mAltitude->second = false;
    }
    try {
        // Both exception families are caught here, as one leaving the thread function would end
        // the program. The loop tries again after the next period.
        mProducer->update();
    } catch (const std::exception& error) {
        ZUZ_LOG(zuz::LOG_ERROR, GPS, mName << " - publishing failed: " << error.what());
    } catch (const zuz::BaseException& error) {
        ZUZ_LOG(zuz::LOG_ERROR, GPS, mName << " - publishing failed: " << error.what());
    }
}

void LocatorGpsBuiltIn::deactivate() {
    // The join must happen without mSourceMutex held: the thread may be waiting for it in
    // publish(), and both would then block for ever.
    if (mPublisher.joinable()) {
        {
            const std::lock_guard lock(mStopMutex);
            mStopRequested = true;
        }
        mStopSignal.notify_all();
        mPublisher.join();
    }
    const std::lock_guard lock(mSourceMutex);
    mSource.reset();
}

bool LocatorGpsBuiltIn::getLocation(LatLon& position, double& altitudeFt) {
    const std::lock_guard lock(mSourceMutex);
    return mSource && mSource->getLocation(position, altitudeFt);
}

bool LocatorGpsBuiltIn::isActive() {
    const std::lock_guard lock(mSourceMutex);
    return mSource && mSource->isActive();
}
