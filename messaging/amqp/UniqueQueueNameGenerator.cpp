/*
 * Builds queue names from a prefix, the machine identifier and a slot number, taking the first
 * free slot once and reusing it until release.
 */
#include "messaging/amqp/UniqueQueueNameGenerator.h"

#include "platform/MachineId.h"
#include "platform/instance/SocketInstanceSlots.h"

#include <cstdio>

namespace zuz::com {

UniqueQueueNameGenerator::UniqueQueueNameGenerator(IInstanceSlots* slots, std::string slotName)
    : mSlots(slots != nullptr ? slots : &SocketInstanceSlots::instance()), mSlotName(std::move(slotName)) {}

UniqueQueueNameGenerator::~UniqueQueueNameGenerator() = default;

std::string UniqueQueueNameGenerator::generate(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(mMutex);
    std::string name = prefix + "." + getMachineId();
    // A slot already held skips the search; after release the search starts from 0 again and may
    // end on another slot.
    for (int i = 0; mHeld == nullptr && i < SLOT_COUNT; ++i) {
        char marker[16];
        std::snprintf(marker, sizeof(marker), "%04d", i);
        mHeld = mSlots->tryTake(mSlotName + marker);
        if (mHeld != nullptr) mSlot = i;
    }
    if (mHeld != nullptr) {
        char suffix[16];
        // The marker is decimal but the suffix is hexadecimal: slot 10 has the marker digits 0010
        // and the suffix -000a.
        std::snprintf(suffix, sizeof(suffix), "-%04x", static_cast<unsigned>(mSlot));
        name += suffix;
    }
    return name;
}

void UniqueQueueNameGenerator::release() {
    std::lock_guard<std::mutex> lock(mMutex);
    mHeld.reset();
    mSlot = -1;
}

int UniqueQueueNameGenerator::slot() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mSlot;
}

}  // namespace zuz::com
