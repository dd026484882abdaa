#pragma once

#include <memory>
#include <mutex>
#include <string>

class IInstanceSlot;
class IInstanceSlots;

namespace zuz::com {

/// Gives each running instance on a computer its own queue name and consumer tag:
/// prefix, ".", the machine identifier and "-" with the number of a per-computer
/// slot that this generator holds. The slot is taken on first use and kept for
/// every later name until release, so reconnections do not use up slots.
class UniqueQueueNameGenerator {
public:
    static constexpr int SLOT_COUNT = 100;

    /// slots: the per-computer markers (the system's by default); slotName: the
    /// marker name before the four decimal digits of the slot.
    explicit UniqueQueueNameGenerator(IInstanceSlots* slots = nullptr, std::string slotName = "ZavaAmqpClient_");
    virtual ~UniqueQueueNameGenerator();
    UniqueQueueNameGenerator(const UniqueQueueNameGenerator&) = delete;
    UniqueQueueNameGenerator& operator=(const UniqueQueueNameGenerator&) = delete;

    /// The name; without a slot part while all slots are held elsewhere.
    std::string generate(const std::string& prefix);
    /// Frees the slot held.
    void release();
    /// The slot held, -1 for none.
    int slot() const;

private:
    IInstanceSlots* mSlots;
    std::string mSlotName;
    mutable std::mutex mMutex;
    std::unique_ptr<IInstanceSlot> mHeld;
    int mSlot = -1;
};

}  // namespace zuz::com
