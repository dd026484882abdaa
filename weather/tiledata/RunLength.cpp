/*
 * Expands run-length coded bytes into 6-bit values until the end mark, keeping the last value so
 * that later bytes can repeat it. The result is the number of input bytes used, end mark included,
 * or -1 on failure.
 */
#include "weather/tiledata/RunLength.h"

#include <cstring>

namespace Zava {

namespace {
constexpr std::uint8_t kEnd = 0x21;        // "!"
constexpr std::uint8_t kLongRun = 0x24;    // "$": a count byte follows
constexpr std::uint8_t kFirstValue = 0x40;
constexpr std::uint8_t kFirstMark = 0x20;
}  // namespace

std::ptrdiff_t decodeRunLength(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize) {
    std::uint8_t current = 0;
    std::size_t written = 0;
    std::size_t pos = 0;
    const auto emit = [&](std::size_t count) {
        // Written never exceeds outSize, so the subtraction cannot wrap; a run that does not fit
        // writes nothing.
        if (count > outSize - written) {
            return false;
        }
        std::memset(out + written, current, count);
        written += count;
        return true;
    };
    while (pos < inSize) {
        const std::uint8_t byte = in[pos++];
        if (byte >= kFirstValue) {
            // The low six bits are the value, the top two its count: 0xC5 writes 5 three times,
            // and a following 0x04 writes it four times more.
            current = byte & 0x3F;
            if (!emit(byte >> 6)) {
                return -1;
            }
        } else if (byte < kFirstMark) {
            if (!emit(byte)) {
                return -1;
            }
        } else if (byte == kEnd) {
            return static_cast<std::ptrdiff_t>(pos);
        } else if (byte == kLongRun) {
            if (pos >= inSize) {
                return -1;
            }
            if (!emit(in[pos++])) {
                return -1;
            }
        }
        // Other marks between 0x20 and 0x3F carry nothing.
    }
    // Input that runs out before the end mark counts as failed, though output may already have
    // been written.
    return -1;
}

}  // namespace Zava
