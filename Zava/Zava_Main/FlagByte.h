#pragma once

#include <array>
#include <cstdint>

/// A byte of on/off flags addressed through masks its owner fixes once. No
/// lock: the owner uses it on one thread.
class FlagByte {
public:
    explicit FlagByte(const std::array<std::uint8_t, 3>& masks) : mMasks(masks) {}

    std::uint8_t mask(std::size_t index) const { return mMasks.at(index); }

    /// Sets or clears the bits of mask.
    void set(std::uint8_t mask, bool on) {
        mFlags = static_cast<std::uint8_t>(on ? (mFlags | mask) : (mFlags & ~mask));
    }
    /// Whether any bit of mask is set.
    bool test(std::uint8_t mask) const { return (mFlags & mask) != 0; }
    bool isEmpty() const { return mFlags == 0; }
    void clear() { mFlags = 0; }

private:
    std::array<std::uint8_t, 3> mMasks;
    std::uint8_t mFlags = 0;
};
