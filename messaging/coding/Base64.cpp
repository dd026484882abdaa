/*
 * Converts between raw bytes and base64 text held in char vectors. Encoding packs three bytes into
 * a 24-bit number and cuts it into four 6-bit indexes into the alphabet; decoding reverses this
 * through a table built from the same alphabet at compile time. Both functions clear out before
 * reading in, so the two must be different vectors.
 */
#include "messaging/coding/Base64.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace zuz::com {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> table{};
    // -1 marks characters outside the alphabet; 0 cannot, since it is the value of A.
    for (auto& entry : table) entry = -1;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    }
    return table;
}

constexpr std::array<int8_t, 256> kDecodeTable = makeDecodeTable();

}  // namespace

bool encodeBase64(const std::vector<char>& in, std::vector<char>& out) {
    out.clear();
    // Rounds up to whole groups of three: 4 bytes give 6 / 3 * 4 = 8 characters.
    out.reserve((in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto byteAt = [&in](std::size_t index) { return static_cast<uint32_t>(static_cast<unsigned char>(in[index])); };
    for (; i + 3 <= in.size(); i += 3) {
        const uint32_t group = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
        out.push_back(kAlphabet[(group >> 18) & 0x3F]);
        out.push_back(kAlphabet[(group >> 12) & 0x3F]);
        out.push_back(kAlphabet[(group >> 6) & 0x3F]);
        out.push_back(kAlphabet[group & 0x3F]);
    }
    const std::size_t rest = in.size() - i;
    if (rest > 0) {
        // One or two bytes remain and are filled up with zero bits: M (0x4D) becomes 0x4D0000,
        // which gives indexes 19 and 16 and so TQ==.
        uint32_t group = byteAt(i) << 16;
        if (rest == 2) group |= byteAt(i + 1) << 8;
        out.push_back(kAlphabet[(group >> 18) & 0x3F]);
        out.push_back(kAlphabet[(group >> 12) & 0x3F]);
        out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
        out.push_back('=');
    }
    return true;
}

bool decodeBase64(const std::vector<char>& in, std::vector<char>& out) {
    out.clear();
    out.reserve(in.size() / 4 * 3 + 3);
    uint32_t group = 0;
    int count = 0;
    for (const char c : in) {
        const int8_t value = kDecodeTable[static_cast<unsigned char>(c)];
        if (value < 0) break;  // "=" and every foreign character end the text
        group = group << 6 | static_cast<uint32_t>(value);
        if (++count == 4) {
            out.push_back(static_cast<char>((group >> 16) & 0xFF));
            out.push_back(static_cast<char>((group >> 8) & 0xFF));
            out.push_back(static_cast<char>(group & 0xFF));
            group = 0;
            count = 0;
        }
    }
    // A short last group is shifted up to its place in the 24 bits: TQ gives 1232, shifted by 12
    // it is 0x4D0000, and M comes out. A lone last character carries only 6 bits, less than a
    // byte, and is dropped.
    if (count >= 2) {
        group <<= 6 * (4 - count);
        out.push_back(static_cast<char>((group >> 16) & 0xFF));
        if (count == 3) out.push_back(static_cast<char>((group >> 8) & 0xFF));
    }
    return true;
}

}  // namespace zuz::com
