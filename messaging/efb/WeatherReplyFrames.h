#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zuz::com {

/// The frames of each text product that a weather reply (a package whose "Descriptor.json" names what it
/// carries) answers; empty when it names none or cannot be read. The store alone cannot say whether such a
/// frame came: a window with no report in a tile stores nothing there.
std::map<std::string, std::int32_t> textFramesOfReply(const std::vector<char>& payload);

}  // namespace zuz::com
