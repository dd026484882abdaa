/*
 * Reads latitude, longitude and altitude from the data pool through one consumer. The constructor
 * registers three shared value-and-validity pairs, and read() updates the consumer and then looks
 * at those same pairs. A null mConsumer marks a failed registration, and neither method lets a
 * std::exception or zuz::BaseException from the pool calls reach the caller.
 */
#include "Zava/Zava_Main/position/Position.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpConsumer.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

namespace Zava {

namespace {

using zuz::modules::CORE;

}  // namespace

// The pairs start as invalid, so a value that has not been delivered yet is not mistaken for a
// position at 0, 0.
Position::Position(zuz::IDataPool* pool)
    : mLatitude(std::make_shared<zuz::DpPairDoubleBool>(0.0, false)),
      mLongitude(std::make_shared<zuz::DpPairDoubleBool>(0.0, false)),
      mAltitude(std::make_shared<zuz::DpPairDoubleBool>(0.0, false)) {
    if (pool == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "dataPool is nullptr in Position::Position");
        return;
    }
    try {
        auto consumer = std::make_unique<zuz::DpConsumer>();
        consumer->connect("Position", pool);
        const char* type = zuz::TYPE_PAIR_DOUBLE_BOOL;
        consumer->add(mLatitude, type, "latitude", type, kLatitudeId);
        consumer->add(mLongitude, type, "longitude", type, kLongitudeId);
        consumer->add(mAltitude, type, "altitude", type, kAltitudeId);
        // Stored last: if connect or one of the add calls throws, the local consumer is destroyed
        // and mConsumer stays null.
        mConsumer = std::move(consumer);
    } catch (const zuz::BaseException& error) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Position: data pool refused the consumer: " << error.what());
    } catch (const std::exception& error) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Position: data pool refused the consumer: " << error.what());
    }
}

// Defined here because the header only forward-declares DpConsumer, and unique_ptr needs the
// complete type to delete it.
Position::~Position() = default;

bool Position::read(double& latitude, double& longitude, double& altitudeFt) {
    if (!mConsumer) {
        return false;
    }
    try {
        mConsumer->update();
    } catch (const zuz::BaseException&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
    // The outputs are written only after all three flags pass, so on false the caller's variables
    // keep their old values.
    if (!mLatitude->second || !mLongitude->second || !mAltitude->second) {
        return false;
    }
    latitude = mLatitude->first;
    longitude = mLongitude->first;
    altitudeFt = mAltitude->first;
    return true;
}

}  // namespace Zava
