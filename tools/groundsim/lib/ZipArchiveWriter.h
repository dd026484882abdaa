#pragma once

#include <string>
#include <utility>
#include <vector>

namespace groundsim {

/// The bytes of a zip archive holding the files in the given order, stored
/// without compression: generated content is random or tiny, and replies must
/// be quick to make. Throws std::runtime_error when libzip refuses.
std::string writeZipArchive(const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace groundsim
