// Reads arbitrary bytes as a zip archive's end, as a weather package is looked at before libzip
// opens it. Nothing may be read beyond the bytes, and the count stops one past its limit.
#include "framework/files/ZipDirectoryScan.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{3}, std::uint64_t{50000}}) {
        if (Zava::zipEntriesReadOnOpening(bytes, limit) > limit + 1) {
            __builtin_trap();
        }
    }
    return 0;
}
