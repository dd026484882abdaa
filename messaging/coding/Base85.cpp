/*
 * Converts between bytes and base85 text, taking four bytes as one big-endian 32-bit number
 * written as five digits from ! to u. A full group of zeros is shortened to z, so the text length
 * depends on the content. b85encode and b85decode work on raw memory, with capacity as the room on
 * entry and the count written on success. The vector functions size a buffer, call them and move
 * the result into out, which stays unchanged on failure.
 */
#include "messaging/coding/Base85.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace zuz::com {

namespace {

// The powers of 85 from the fourth down to 1, so the most significant digit comes first.
constexpr uint32_t kPowers[5] = {52200625u, 614125u, 7225u, 85u, 1u};
constexpr unsigned char kFirstDigit = '!';
constexpr unsigned char kLastDigit = 'u';

void writeDigits(uint32_t value, char* digits) {
    for (int i = 0; i < 5; ++i) {
        digits[i] = static_cast<char>(kFirstDigit + value / kPowers[i]);
        value %= kPowers[i];
    }
}

// Characters are not validated: anything goes into the 32-bit sum and wraps.
uint32_t readGroup(const char* digits) {
    uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        value += static_cast<uint32_t>(static_cast<unsigned char>(digits[i]) - kFirstDigit) * kPowers[i];
    }
    return value;
}

void writeBytes(uint32_t value, char* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    }
}

}  // namespace

int b85encode(char* out, std::size_t& capacity, const char* in, std::size_t length) {
    // Asks for five characters per four bytes, rounded up, which also covers a short last group: 5
    // bytes need room for 7, and 5 + 2 are written.
    if (capacity * 4 < length * 5) return -1;
    std::size_t written = 0;
    std::size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        uint32_t value = 0;
        for (std::size_t j = 0; j < 4; ++j) value = value << 8 | static_cast<unsigned char>(in[i + j]);
        if (value == 0) {
            out[written++] = 'z';
        } else {
            writeDigits(value, out + written);
            written += 5;
        }
    }
    const std::size_t rest = length - i;
    if (rest > 0) {
        uint32_t value = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            value = value << 8 | (j < rest ? static_cast<unsigned char>(in[i + j]) : 0u);
        }
        char digits[5];
        writeDigits(value, digits);
        // A rest of n bytes takes n + 1 digits: the single byte 0x41 gives 5l. A short group of
        // zeros is written as digits, never as z.
        for (std::size_t j = 0; j < rest + 1; ++j) out[written++] = digits[j];
    }
    capacity = written;
    return 0;
}

// Steps through the text just as b85decode does, and the two must change together because
// decodeBase85 sizes its buffer from this count. Five z give 20: one is taken by the first loop,
// four by the second.
std::size_t b85decodedLength(const char* in, std::size_t length) {
    std::size_t total = 0;
    std::size_t i = 0;
    while (length - i >= 5) {
        if (in[i] == 'z') {
            i += 1;
        } else {
            i += 5;
        }
        total += 4;
    }
    while (i < length && in[i] == 'z') {
        total += 4;
        ++i;
    }
    if (i < length) total += length - i - 1;
    return total;
}

int b85decode(char* out, std::size_t& capacity, const char* in, std::size_t length) {
    if (capacity * 5 < length * 4) return -1;
    std::size_t written = 0;
    auto room = [&](std::size_t count) { return capacity - written >= count; };
    std::size_t i = 0;
    while (length - i >= 5) {
        if (!room(4)) return -1;
        if (in[i] == 'z') {
            writeBytes(0, out + written, 4);
            i += 1;
        } else {
            writeBytes(readGroup(in + i), out + written, 4);
            i += 5;
        }
        written += 4;
    }
    while (i < length && in[i] == 'z') {
        if (!room(4)) return -1;
        writeBytes(0, out + written, 4);
        written += 4;
        ++i;
    }
    const std::size_t k = length - i;
    if (k > 1) {
        char digits[5];
        // The encoder cut off the low digits, so the highest digit is filled in to keep the value
        // from falling short: 5l filled with u has 0x41 as its top byte, while filled with ! it
        // would have 0x40.
        for (std::size_t j = 0; j < 5; ++j) digits[j] = j < k ? in[i + j] : static_cast<char>(kLastDigit);
        if (!room(k - 1)) return -1;
        writeBytes(readGroup(digits), out + written, k - 1);
        written += k - 1;
    }
    capacity = written;
    return 0;
}

bool encodeBase85(const std::vector<char>& in, std::vector<char>& out) {
    std::vector<char> buffer(in.size() * 5 / 4 + 5);
    std::size_t capacity = buffer.size();
    if (b85encode(buffer.data(), capacity, in.data(), in.size()) != 0) return false;
    buffer.resize(capacity);
    out = std::move(buffer);
    return true;
}

bool decodeBase85(const std::vector<char>& in, std::vector<char>& out) {
    // Every "z" gives four bytes, so the room is counted, not estimated.
    const std::size_t needed = b85decodedLength(in.data(), in.size());
    // The first check in b85decode wants four fifths of the text length even when fewer bytes
    // result: 6 plain digits hold 4 bytes, yet a capacity of 4 fails as 20 < 24, while 6 * 4 / 5 +
    // 1 = 5 passes.
    std::vector<char> buffer(std::max(needed, in.size() * 4 / 5 + 1));
    std::size_t capacity = buffer.size();
    if (b85decode(buffer.data(), capacity, in.data(), in.size()) != 0) return false;
    buffer.resize(capacity);
    out = std::move(buffer);
    return true;
}

}  // namespace zuz::com
