/*
 * Holds the product and group switches in two process-wide arrays and counts their changes.
 * Writing the value a flag already has leaves the counter alone, while a reset raises it in any
 * case, so a reader can compare counter values to notice a change.
 */
#include "Zava/Map/ProductFlags.h"

#include <array>

namespace {
std::array<bool, ProductFlags::FLAG_COUNT> gFlags{};
std::array<bool, GROUP_FLAG_COUNT> gGroups{};
std::uint64_t gGeneration = 0;
}  // namespace

bool ProductFlags::get(unsigned id) {
    return id < FLAG_COUNT && gFlags[id];
}

void ProductFlags::set(unsigned id, bool on) {
    if (id < FLAG_COUNT && gFlags[id] != on) {
        gFlags[id] = on;
        ++gGeneration;
    }
}

bool ProductFlags::getGroup(LayerGroupFlag flag) {
    return flag < GROUP_FLAG_COUNT && gGroups[flag];
}

void ProductFlags::setGroup(LayerGroupFlag flag, bool on) {
    if (flag < GROUP_FLAG_COUNT && gGroups[flag] != on) {
        gGroups[flag] = on;
        ++gGeneration;
    }
}

void ProductFlags::reset() {
    gFlags.fill(false);
    gGroups.fill(false);
    ++gGeneration;
}

std::uint64_t ProductFlags::generation() {
    return gGeneration;
}
