#pragma once

#include "PeltoCore/PeltoSer/DataPool/include/IDataPoolDataRef.h"
#include "PeltoCore/PeltoSer/include/Any.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpProducerItemFactory.h"
#include "Zava/Zava_Main/position/ILocatorGps.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zuz {
class DpProducer;
class IDataPool;
}  // namespace zuz

/// The own-ship position service: owns the serial NMEA source made at
/// activation and publishes its fix on its own thread into the data pool as
/// three (value, valid) pairs under the ids of its property file.
class LocatorGpsBuiltIn final : public ILocatorGps {
public:
    /// Makes and configures the source from the activation properties.
    using SourceMaker = std::function<std::unique_ptr<ILocatorGps>(const zuz::ServiceProperties&)>;

    static constexpr const char* kName = "LocatorGpsBuiltIn";
    /// A shorter configured period would keep a core busy publishing.
    static constexpr std::chrono::microseconds kMinPeriod{10000};

    /// The source is a LocatorGpsSerial.
    LocatorGpsBuiltIn();
    explicit LocatorGpsBuiltIn(SourceMaker makeSource);
    /// Deactivates.
    ~LocatorGpsBuiltIn() override;
    LocatorGpsBuiltIn(const LocatorGpsBuiltIn&) = delete;
    LocatorGpsBuiltIn& operator=(const LocatorGpsBuiltIn&) = delete;

    void setDataPool(zuz::IDataPool* pool) { mDataPool = pool; }

    /// Makes the source; with a data pool and complete "DataPool" settings also
    /// registers the producer and starts publishing. A standard exception from
    /// a mistyped setting ends the activation where it happened.
    void activate(const zuz::ServiceProperties& properties);
    /// Stops and joins the publishing thread (which publishes invalid values
    /// last), then deletes the source.
    void deactivate();

    bool getLocation(LatLon& position, double& altitudeFt) override;
    bool isActive() override;

    bool isPublishing() const { return mRunning.load(); }
    std::chrono::microseconds period() const { return std::chrono::microseconds(mPeriodUs.load()); }

private:
    using Value = std::shared_ptr<zuz::DpPairDoubleBool>;

    /// Registers the producer and its three items; false when a setting is missing.
    bool registerProducer(const zuz::ServiceProperties& properties);
    void publishLoop();
    /// Copies the source's fix into the three values (or marks them invalid) and publishes them.
    void publish(bool final);
    void startThread();

    const std::string mName = kName;
    SourceMaker mMakeSource;
    std::unique_ptr<ILocatorGps> mSource;
    std::mutex mSourceMutex;
    zuz::IDataPool* mDataPool = nullptr;
    std::unique_ptr<zuz::DpProducer> mProducer;
    std::atomic<long long> mPeriodUs{1000000};
    zuz::DpProducerItemFactory<zuz::DpPairDoubleBool, zuz::DpPairDoubleBool, zuz::TYPE_PAIR_DOUBLE_BOOL,
                               zuz::TYPE_PAIR_DOUBLE_BOOL>
        mItemFactory;
    Value mLatitude;
    Value mLongitude;
    Value mAltitude;
    std::mutex mStopMutex;
    std::condition_variable mStopSignal;
    bool mStopRequested = false;
    std::atomic<bool> mRunning{false};
    std::thread mPublisher;
};
