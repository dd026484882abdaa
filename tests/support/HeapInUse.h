#pragma once

#include <malloc.h>

namespace kivtest {

/// Bytes the heap hands out, also those of blocks mapped on their own: what a reader keeps, measured in benches.
inline double heapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
}

}  // namespace kivtest
