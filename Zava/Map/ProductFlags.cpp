#include "Zava/Map/ProductFlags.h"

#include <array>

namespace {
std::array<bool, ProductFlags::FLAG_COUNT> gFlags{};
}  // namespace

bool ProductFlags::get(unsigned id) {
    return id < FLAG_COUNT && gFlags[id];
}

void ProductFlags::set(unsigned id, bool on) {
    if (id < FLAG_COUNT) {
        gFlags[id] = on;
    }
}

void ProductFlags::reset() {
    gFlags.fill(false);
}
