#pragma once

#include "framework/logger/ILoggerService.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>

namespace zuz {

/// The level up to which each module logs, asked without a lock: every line asks, from any
/// thread, while a level changes only now and then (configuration, console).
class ModuleLevels {
public:
    using Table = std::map<ModuleId, int>;

    ModuleLevels() = default;
    ModuleLevels(const ModuleLevels&) = delete;
    ModuleLevels& operator=(const ModuleLevels&) = delete;

    /// Whether the module has a level and a line of `level` is within it.
    bool takes(int level, ModuleId module) const;
    void set(ModuleId module, int level);
    /// A copy of every module's level.
    Table table() const;

private:
    // A slot, once used, keeps its module; only its level changes.
    struct Slot {
        std::atomic<ModuleId> module{0};
        std::atomic<int> level{0};
        std::atomic<bool> used{false};
    };
    static constexpr std::size_t SLOTS = 128;

    static std::size_t home(ModuleId module);

    std::array<Slot, SLOTS> mSlots;
    // Serialises the setters; the table also holds the modules that found no free slot.
    mutable std::mutex mMutex;
    Table mTable;
    std::atomic<bool> mSlotsFull{false};
};

}  // namespace zuz
