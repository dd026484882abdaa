#pragma once

#include <cstdlib>
#include <string_view>

namespace kivbench {

/// Whether the test command runs this program to see that every case completes
/// (KIV_BENCH_RUN_ONCE=1), not for its figures: the cases whose work is fixed in
/// size (a whole weather download, several fixed iterations) then take a small
/// share of it once, so that they finish in seconds. The real run is unchanged.
inline bool runOnce() {
    const char* value = std::getenv("KIV_BENCH_RUN_ONCE");
    return value != nullptr && std::string_view(value) == "1";
}

/// The iterations of a case of fixed iterations: one when run once.
inline int iterations(int measured) {
    return runOnce() ? 1 : measured;
}

}  // namespace kivbench
