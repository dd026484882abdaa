#pragma once

#include <cstddef>
#include <cstdint>

namespace Zava {

/// Decodes one run-length stream of an 8-bit tile plane (values 0-63) into out.
/// Returns the bytes consumed, the closing "!" included, or -1 when the stream has no
/// end within the input or would write more than outSize samples.
std::ptrdiff_t decodeRunLength(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize);

}  // namespace Zava
