/*
 * Hashes a text key for an unordered map. The text bytes, the size and the style are each hashed
 * on their own and then mixed into one value.
 */
#include "Zava/Graphics/Drawer/TextKey.h"

#include <cstring>

namespace {

constexpr std::uint32_t FNV_OFFSET_BASIS = 2166136261u;
constexpr std::uint32_t FNV_PRIME = 16777619u;

// An empty range returns the offset basis unchanged, so an empty text still has a fixed hash.
std::uint32_t fnv1a(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t hash = FNV_OFFSET_BASIS;
    for (std::size_t k = 0; k < length; ++k) {
        hash ^= bytes[k];
        hash *= FNV_PRIME;
    }
    return hash;
}

}  // namespace

std::size_t TextKeyHash::operator()(const TextKey& key) const {
    const std::uint32_t textHash = fnv1a(key.text.data(), key.text.size());
    // +0.0 and -0.0 are equal keys, so both hash as zero bits.
    std::uint64_t sizeBits = 0;
    if (key.size != 0.0) {
        std::memcpy(&sizeBits, &key.size, sizeof(sizeBits));
    }
    const std::uint32_t sizeHash = fnv1a(&sizeBits, sizeof(sizeBits));
    const std::uint32_t styleHash = fnv1a(&key.style, sizeof(key.style));
    // The shifts work in 32 bits, so the top bit of the size hash and of the style hash drops out.
    return ((textHash ^ (sizeHash << 1)) >> 1) ^ (styleHash << 1);
}
