#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// What a cached text texture is looked up by: text, pixel height and style
/// (bit 0: outlined; the other bits only tell keys apart). The colour is not part of it.
struct TextKey {
    std::string text;
    double size = 0.0;
    std::int32_t style = 0;

    bool operator==(const TextKey& other) const {
        return text == other.text && size == other.size && style == other.style;
    }
};

/// 32-bit FNV-1a of the text, the size and the style, combined.
struct TextKeyHash {
    std::size_t operator()(const TextKey& key) const;
};
