#pragma once

#include <cstdint>

namespace zuz::com {

// A request cut by a lost connection is asked again only while its answer can
// still be of use; an older one is reported as failed instead.
inline constexpr std::int64_t kAskAgainWithinSeconds = 600;

}  // namespace zuz::com
