#pragma once

#include <map>
#include <string>

namespace fennick::test {

/// Entry name to content, read back with libzip after a consistency check; empty
/// when the path holds no valid archive.
std::map<std::string, std::string> zipEntries(const std::string& path);

}  // namespace fennick::test
