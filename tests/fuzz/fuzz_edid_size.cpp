// Reads arbitrary bytes as monitors' EDID blocks (split at every 128 bytes).
// Nothing may crash, every size fits the descriptor's 12 bits, and the
// largest of several is one of them.
#include "platform/display/EdidSize.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kivplatform::SizeMm one = kivplatform::edidSizeMm(data, size);
    if (one.width < 0 || one.width > 4095 || one.height < 0 || one.height > 4095) {
        __builtin_trap();
    }
    std::vector<std::vector<unsigned char>> blocks;
    for (std::size_t at = 0; at < size; at += 128) {
        const std::size_t end = at + 128 < size ? at + 128 : size;
        blocks.emplace_back(data + at, data + end);
    }
    const kivplatform::SizeMm largest = kivplatform::largestEdidSize(blocks);
    bool found = largest == kivplatform::SizeMm{};
    for (const auto& block : blocks) {
        found = found || kivplatform::edidSizeMm(block) == largest;
    }
    if (!found) {
        __builtin_trap();
    }
    return 0;
}
