/*
 * Converts text between UTF-8 and Latin-1 one character at a time, keeping no state between calls.
 * Towards Latin-1, the lead byte is classified first, its continuation bytes are gathered next,
 * and the finished code point is checked before a byte is written. The way back needs no checks,
 * since each Latin-1 byte is itself a code point up to 0xFF.
 */
#include "Zava/Zava_Main/interfaces/TextEncoding.h"

#include <cstddef>
#include <cstdint>

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

struct SequenceStart {
    std::size_t length = 0; // 0: the byte cannot start a sequence
    std::uint32_t bits = 0;
    std::uint32_t smallest = 0; // below it the sequence is overlong
};

SequenceStart startOf(unsigned char lead) {
    if (lead < 0x80U) {
        return {1, lead, 0};
    }
    if ((lead & 0xE0U) == 0xC0U) {
        return {2, lead & 0x1FU, 0x80};
    }
    if ((lead & 0xF0U) == 0xE0U) {
        return {3, lead & 0x0FU, 0x800};
    }
    if ((lead & 0xF8U) == 0xF0U) {
        return {4, lead & 0x07U, 0x10000};
    }
    return {};
}

} // namespace

std::string utf8ToLatin1(std::string_view utf8) {
    std::string latin1;
    latin1.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const SequenceStart start = startOf(static_cast<unsigned char>(utf8[i]));
        if (start.length == 0) {
            ++i;
            continue;
        }
        // For 0xC3 0xA9 the lead gives 3 and the second byte makes it (3 << 6) | 0x29 = 0xE9, one
        // Latin-1 byte.
        std::uint32_t codePoint = start.bits;
        std::size_t taken = 1;
        while (taken < start.length && i + taken < utf8.size() &&
               isContinuation(static_cast<unsigned char>(utf8[i + taken]))) {
            codePoint = (codePoint << 6U) | (static_cast<unsigned char>(utf8[i + taken]) & 0x3FU);
            ++taken;
        }
        // Skips just the bytes that fitted: in 0xC3 0x41 the 0x41 is read next as a lead byte, so
        // the "A" survives.
        i += taken;
        if (taken < start.length) {
            continue; // cut short: the next byte starts afresh
        }
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        // 0xC0 0x80 decodes to 0, below the 0x80 that two bytes must reach, and is dropped.
        if (codePoint < start.smallest || surrogate || codePoint > 0x10FFFF) {
            continue;
        }
        latin1.push_back(codePoint <= 0xFF ? static_cast<char>(codePoint) : '?');
    }
    return latin1;
}

std::string latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size() * 2);
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80U) {
            utf8.push_back(c);
        } else {
            // 0xE9 becomes 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            utf8.push_back(static_cast<char>(0xC0U | (byte >> 6U)));
            utf8.push_back(static_cast<char>(0x80U | (byte & 0x3FU)));
        }
    }
    return utf8;
}
