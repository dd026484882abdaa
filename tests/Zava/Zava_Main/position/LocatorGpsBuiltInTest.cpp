/*
 * Follows a GPS fix from its source through LocatorGpsBuiltIn and the data pool to Zava::Position.
 * A factory passed to the locator makes the source on activation, and the locator then publishes
 * the fix periodically under three ids that Position reads back. Because publishing runs alongside
 * the test, the tests poll with eventually() instead of reading once. Most of them use a fake
 * source whose fix they set, while the pipeline tests at the end use a serial line or a device
 * path that does not exist. The pool has to be set before activation for anything to be published.
 */
#include "Zava/Zava_Main/position/LocatorGpsBuiltIn.h"

#include "PeltoCore/PeltoSer/DataPool/include/DataPool.h"
#include "Zava/Zava_Main/position/LocatorGpsSerial.h"
#include "Zava/Zava_Main/position/Position.h"
#include "flightplan/geodesy/LatLon.h"
#include "tests/Zava/Zava_Main/support/NmeaSentences.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace locatorgpsbuiltintest {
namespace {

using namespace std::chrono_literals;

/// A position source whose fix the test sets.
class FakeLocator final : public ILocatorGps {
public:
    explicit FakeLocator(bool active) : mActive(active) {}
    // Without a fix it returns false and leaves both outputs untouched. The lock keeps position
    // and altitude from one setFix call together while the locator reads them during publishing.
    bool getLocation(LatLon& position, double& altitudeFt) override {
        const std::lock_guard lock(mMutex);
        if (!mHasFix) return false;
        position = mPosition;
        altitudeFt = mAltitude;
        return true;
    }
    bool isActive() override { return mActive; }
    void setFix(double latitude, double longitude, double altitude) {
        const std::lock_guard lock(mMutex);
        mPosition = LatLon(latitude, longitude);
        mAltitude = altitude;
        mHasFix = true;
    }
    void clearFix() {
        const std::lock_guard lock(mMutex);
        mHasFix = false;
    }

private:
    // Fixed at construction, so isActive() can read it without the lock.
    const bool mActive;
    std::mutex mMutex;
    bool mHasFix = false;
    LatLon mPosition;
    double mAltitude = 0.0;
};

// Builds the nested settings that activate() reads: a "DataPool" entry with the period in
// microseconds and the pool id for each coordinate. The default of 10000 is 10 ms, short enough to
// keep the polling tests quick.
zuz::ServiceProperties publishing(int periodUs = 10000) {
    return {{"DataPool",
             zuz::ServiceProperties{{"period", periodUs},
                                    {"parameters", zuz::ServiceProperties{{"latitude", Zava::Position::kLatitudeId},
                                                                          {"longitude", Zava::Position::kLongitudeId},
                                                                          {"altitude", Zava::Position::kAltitudeId}}}}}};
}

struct Reading {
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
};

class LocatorGpsBuiltInTest : public ::testing::Test {
protected:
    LocatorGpsBuiltInTest()
        : gps([this](const zuz::ServiceProperties&) {
              // sourceActive is read when the factory runs, so a test has to change it before
              // calling activate().
              auto made = std::make_unique<FakeLocator>(sourceActive);
              // The locator owns the fake; this pointer only borrows it. It is valid while that
              // source is in use, and a further activation points it at the new one.
              source = made.get();
              ++sourcesMade;
              return made;
          }) {
        gps.setDataPool(&pool);
    }

    bool read(Reading& reading) { return position->read(reading.latitude, reading.longitude, reading.altitude); }
    bool readsValid() {
        Reading reading;
        return read(reading);
    }

    kivtest::CapturingLogWriter log{zuz::LOG_DEBG};
    // Members are destroyed in reverse order, so position and gps, which both hold a pointer to
    // the pool, go before it. The fields used by the factory are likewise declared ahead of gps.
    zuz::DataPool pool;
    bool sourceActive = true;
    FakeLocator* source = nullptr;
    int sourcesMade = 0;
    LocatorGpsBuiltIn gps;
    std::unique_ptr<Zava::Position> position = std::make_unique<Zava::Position>(&pool);
};

TEST_F(LocatorGpsBuiltInTest, TheFixTravelsThroughThePoolToPosition) {
    gps.activate(publishing());
    ASSERT_TRUE(gps.isPublishing());
    EXPECT_EQ(pool.getProducer(Zava::Position::kLatitudeId), "LocatorGpsBuiltIn");
    source->setFix(45.5, 7.25, 328.084);
    Reading reading;
    ASSERT_TRUE(kivtest::eventually([&] { return read(reading); }));
    EXPECT_DOUBLE_EQ(reading.latitude, 45.5);
    EXPECT_DOUBLE_EQ(reading.longitude, 7.25);
    EXPECT_DOUBLE_EQ(reading.altitude, 328.084);

    // getLocation asks the source directly, without the detour through the pool.
    LatLon direct;
    double altitude = 0.0;
    EXPECT_TRUE(gps.getLocation(direct, altitude));
    EXPECT_TRUE(gps.isActive());

    // Losing the fix has to overwrite the published values as invalid; otherwise Position would go
    // on returning the last good ones.
    source->clearFix();
    EXPECT_TRUE(kivtest::eventually([&] { return !readsValid(); }));
}

TEST_F(LocatorGpsBuiltInTest, AnInactiveSourcePublishesInvalidValues) {
    sourceActive = false;
    gps.activate(publishing());
    // The source has a fix, so its inactive state is the one reason left for the values to be
    // invalid.
    source->setFix(45.5, 7.25, 328.084);
    ASSERT_TRUE(gps.isPublishing());
    // Published at least once: the values exist and stay invalid.
    ASSERT_TRUE(kivtest::eventually(
        [&] { return pool.hasData(Zava::Position::kLatitudeId) && pool.hasProducer(Zava::Position::kLatitudeId); }));
    EXPECT_FALSE(readsValid());
    EXPECT_FALSE(gps.isActive());
}

TEST_F(LocatorGpsBuiltInTest, DeactivationPublishesInvalidValuesLastAndDropsTheSource) {
    gps.activate(publishing());
    source->setFix(1.0, 2.0, 3.0);
    ASSERT_TRUE(kivtest::eventually([&] { return readsValid(); }));
    gps.deactivate();
    EXPECT_FALSE(gps.isPublishing());
    // Read once without polling: the invalid values must already be in the pool when deactivate()
    // returns, since nothing is published afterwards.
    EXPECT_FALSE(readsValid());
    LatLon direct;
    double altitude = 0.0;
    // The source is gone by now, so the locator has to answer by itself; the borrowed source
    // pointer must not be used from here on.
    EXPECT_FALSE(gps.getLocation(direct, altitude));
    EXPECT_FALSE(gps.isActive());
}

TEST_F(LocatorGpsBuiltInTest, ASecondActivationReplacesTheSourceAndKeepsPublishing) {
    gps.activate(publishing());
    gps.activate(publishing());
    EXPECT_EQ(sourcesMade, 2);
    ASSERT_TRUE(gps.isPublishing());
    // source now refers to the second fake, so a valid reading proves that publishing follows the
    // replacement.
    source->setFix(10.0, 20.0, 30.0);
    EXPECT_TRUE(kivtest::eventually([&] { return readsValid(); }));
}

TEST_F(LocatorGpsBuiltInTest, IncompletePublishingSettingsPublishNothing) {
    // Returns fresh settings with one pool id removed. RefAnyCast yields references into the
    // nested maps, so the erase changes the settings themselves and not a copy.
    const auto withoutParameter = [](const char* missing) {
        zuz::ServiceProperties settings = publishing();
        auto& dataPool = zuz::RefAnyCast<zuz::ServiceProperties>(settings["DataPool"]);
        zuz::RefAnyCast<zuz::ServiceProperties>(dataPool["parameters"]).erase(missing);
        return settings;
    };
    zuz::ServiceProperties noPeriod = publishing();
    zuz::RefAnyCast<zuz::ServiceProperties>(noPeriod["DataPool"]).erase("period");
    zuz::ServiceProperties noParameters = publishing();
    zuz::RefAnyCast<zuz::ServiceProperties>(noParameters["DataPool"]).erase("parameters");
    zuz::ServiceProperties textPeriod = publishing();
    // The period is present but is text instead of a number, which has to count as missing rather
    // than make activate() throw.
    zuz::RefAnyCast<zuz::ServiceProperties>(textPeriod["DataPool"])["period"] = "10000";

    for (const zuz::ServiceProperties& settings :
         {zuz::ServiceProperties{}, noPeriod, noParameters, withoutParameter("latitude"), withoutParameter("altitude"),
          textPeriod}) {
        LocatorGpsBuiltIn other([](const zuz::ServiceProperties&) { return std::make_unique<FakeLocator>(true); });
        other.setDataPool(&pool);
        other.activate(settings);
        EXPECT_FALSE(other.isPublishing());
        // Publishing and locating are independent: the source is still created and active when the
        // pool settings are unusable.
        EXPECT_TRUE(other.isActive());
        // Incomplete settings must not leave a half-made registration, so even the latitude, whose
        // id is given in several of these cases, has no producer.
        EXPECT_FALSE(pool.hasProducer(Zava::Position::kLatitudeId));
    }
    EXPECT_FALSE(readsValid());
}

TEST_F(LocatorGpsBuiltInTest, WithoutADataPoolNothingIsPublished) {
    LocatorGpsBuiltIn alone([](const zuz::ServiceProperties&) { return std::make_unique<FakeLocator>(true); });
    alone.activate(publishing());
    EXPECT_FALSE(alone.isPublishing());
    EXPECT_TRUE(alone.isActive());
}

TEST_F(LocatorGpsBuiltInTest, ATooShortPeriodIsRaised) {
    gps.activate(publishing(0));
    // A period of 0 is raised to the minimum, while 250000 microseconds is kept as 250 ms.
    EXPECT_EQ(gps.period(), LocatorGpsBuiltIn::kMinPeriod);
    gps.deactivate();
    gps.activate(publishing(250000));
    EXPECT_EQ(gps.period(), 250ms);
}

TEST(PositionTest, ReadsFailWhileNothingIsPublished) {
    zuz::DataPool pool;
    Zava::Position position(&pool);
    double latitude = 1.0, longitude = 2.0, altitude = 3.0;
    EXPECT_FALSE(position.read(latitude, longitude, altitude));
    // A failed read leaves the caller's values alone, so the latitude still holds its initial 1.0.
    EXPECT_EQ(latitude, 1.0);
    // Position registers as a consumer when constructed, before any producer exists.
    EXPECT_EQ(pool.getConsumers(Zava::Position::kAltitudeId), std::vector<std::string>{"Position"});
}

TEST(PositionTest, AnIdOfAnotherTypeLeavesEveryReadFalse) {
    kivtest::CapturingLogWriter log;
    zuz::DataPool pool;
    // Another component reads the latitude as a plain double first.
    zuz::IDataAccessor* other = pool.registerClient("Other");
    zuz::DataRef<double> reader;
    // This first registration ties the id to plain double, so the different type that Position
    // asks for is refused. It must come before Position is constructed.
    other->registerRead(reader.holder(), Zava::Position::kLatitudeId);
    Zava::Position position(&pool);
    double latitude = 0.0, longitude = 0.0, altitude = 0.0;
    EXPECT_FALSE(position.read(latitude, longitude, altitude));
    EXPECT_TRUE(log.contains("Position: data pool refused the consumer"));
    // A null pool is accepted by the constructor, and reads then simply return false.
    Zava::Position none(nullptr);
    EXPECT_FALSE(none.read(latitude, longitude, altitude));
}

TEST(LocatorGpsPipelineTest, SentencesOnTheSerialLineReachPositionAndSilenceClearsIt) {
    kivtest::CapturingLogWriter log{zuz::LOG_DEBG};
    kivtest::PseudoTerminal pty;
    zuz::DataPool pool;
    LocatorGpsBuiltIn gps([](const zuz::ServiceProperties& settings) {
        // Short waits let the run of quiet reads at the end of the test pass quickly.
        auto serial = std::make_unique<LocatorGpsSerial>(LocatorGpsSerial::Timing{20ms, 10ms, 1ms});
        serial->configure(settings);
        return serial;
    });
    gps.setDataPool(&pool);
    zuz::ServiceProperties settings = publishing();
    settings["NMEAPort"] = pty.name();
    settings["NMEABaud"] = 9600;
    gps.activate(settings);
    Zava::Position position(&pool);

    Reading reading;
    const auto readPosition = [&] { return position.read(reading.latitude, reading.longitude, reading.altitude); };
    // The sentence is written again after each 100 ms without a reading, because one sent before
    // the reader is ready can be lost.
    ASSERT_TRUE(kivtest::eventually([&] {
        pty.write(kivtest::ggaSentence());
        return kivtest::eventually(readPosition, 100ms);
    }));
    EXPECT_DOUBLE_EQ(reading.latitude, 45.5);
    EXPECT_DOUBLE_EQ(reading.longitude, 7.25);
    // The receiver reports metres and the locator gives feet, so a tiny rounding error is allowed.
    EXPECT_NEAR(reading.altitude, 328.084, 1e-9);

    // Sixteen reads without a sentence: the fix goes and the values turn invalid.
    EXPECT_TRUE(kivtest::eventually([&] { return !readPosition(); }));
    // Losing the fix does not make the source inactive; isActive() tells that it was configured,
    // not that data arrives.
    EXPECT_TRUE(gps.isActive());
}

TEST(LocatorGpsPipelineTest, AMissingDeviceLeavesTheSourceActiveWithoutFix) {
    kivtest::CapturingLogWriter log;
    zuz::DataPool pool;
    // No factory is passed, so the locator makes its default source, which tries to open the
    // serial port named in the settings.
    LocatorGpsBuiltIn gps;
    gps.setDataPool(&pool);
    zuz::ServiceProperties settings = publishing();
    settings["NMEAPort"] = std::string("/dev/kiv-no-gps");
    settings["NMEABaud"] = 4800;
    gps.activate(settings);
    EXPECT_TRUE(gps.isActive());
    LatLon position;
    double altitude = 0.0;
    EXPECT_FALSE(gps.getLocation(position, altitude));
    // Publishing starts even though the port could not be opened, because it depends on the pool
    // settings and not on a fix.
    EXPECT_TRUE(gps.isPublishing());
    EXPECT_TRUE(log.contains("Error opening port for GPS: /dev/kiv-no-gps"));
}

}  // namespace
}  // namespace locatorgpsbuiltintest
