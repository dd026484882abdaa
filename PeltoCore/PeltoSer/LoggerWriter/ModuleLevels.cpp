/*
 * Keeps a log level per module so that readers rarely need the lock. A setter records the level in
 * a map under the mutex and then in an open-addressed slot array, which readers probe through
 * atomics alone. Readers fall back to the locked map only after a module has found the array full.
 */
#include "PeltoCore/PeltoSer/LoggerWriter/ModuleLevels.h"

#include <cstdint>

namespace zuz {

// Module 0 starts at slot 0; module 1 gives 0x9E37 after the shift, which is slot 55 of 128.
std::size_t ModuleLevels::home(ModuleId module) {
    // The tags' four letters spread over the slots.
    const auto bits = static_cast<std::uint32_t>(module) * 0x9E3779B1u;
    return static_cast<std::size_t>(bits >> 16) % SLOTS;
}

bool ModuleLevels::takes(int level, ModuleId module) const {
    for (std::size_t probe = 0, at = home(module); probe < SLOTS; ++probe, at = (at + 1) % SLOTS) {
        const Slot& slot = mSlots[at];
        // Slots are never freed, so the first unused one on the probe path proves the module has
        // no slot.
        if (!slot.used.load(std::memory_order_acquire)) {
            return false;
        }
        if (slot.module.load(std::memory_order_relaxed) == module) {
            return slot.level.load(std::memory_order_relaxed) >= level;
        }
    }
    if (!mSlotsFull.load(std::memory_order_acquire)) {
        return false;
    }
    std::lock_guard lock(mMutex);
    const auto it = mTable.find(module);
    return it != mTable.end() && it->second >= level;
}

void ModuleLevels::set(ModuleId module, int level) {
    std::lock_guard lock(mMutex);
    mTable[module] = level;
    for (std::size_t probe = 0, at = home(module); probe < SLOTS; ++probe, at = (at + 1) % SLOTS) {
        Slot& slot = mSlots[at];
        if (!slot.used.load(std::memory_order_relaxed)) {
            slot.module.store(module, std::memory_order_relaxed);
            slot.level.store(level, std::memory_order_relaxed);
            // Released last, so a reader that sees the slot as used also sees its module and
            // level.
            slot.used.store(true, std::memory_order_release);
            return;
        }
        if (slot.module.load(std::memory_order_relaxed) == module) {
            slot.level.store(level, std::memory_order_relaxed);
            return;
        }
    }
    mSlotsFull.store(true, std::memory_order_release);
}

ModuleLevels::Table ModuleLevels::table() const {
    std::lock_guard lock(mMutex);
    return mTable;
}

}  // namespace zuz
