#pragma once

#include "framework/events/TypeName.h"

#include <cstdint>
#include <string_view>
#include <typeinfo>

namespace evnt {

/// 32-bit FNV-1a of the bytes of a text (no terminating zero).
constexpr std::uint32_t fnv1a32(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

/// The event id of an event class: FNV-1a of its readable type name. Computed on
/// first use and kept, since demangling is not cheap.
template <typename Event>
std::uint32_t eventIdOf() {
    static const std::uint32_t id = fnv1a32(readableTypeName(typeid(Event)));
    return id;
}

}  // namespace evnt
