#pragma once

#include <cstdint>
#include <optional>

namespace kivplatform {

/// An environment setting's whole text as a non-negative decimal number; nothing for an
/// unset, empty or partly numeric text.
std::optional<std::uint64_t> environmentNumber(const char* text);

}  // namespace kivplatform
