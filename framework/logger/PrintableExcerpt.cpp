/*
 * Escapes text byte by byte into printable ASCII, after cutting it to the limit.
 */
#include "framework/logger/PrintableExcerpt.h"

#include <algorithm>

std::string printableExcerpt(const std::string& text, std::size_t maxBytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The limit counts input bytes; the result can be four times as long when each becomes \xHH.
    const std::size_t kept = std::min(text.size(), maxBytes);
    std::string out;
    out.reserve(kept + 16);
    for (std::size_t i = 0; i < kept; ++i) {
        // Unsigned, so that 0xE9 gives the indexes 14 and 9; a negative char would index outside
        // kHex.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte > 0x7E) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += static_cast<char>(byte);
        }
    }
    if (kept < text.size()) {
        out += " ... (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}
