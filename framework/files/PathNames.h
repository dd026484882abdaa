#pragma once

#include <string>

// Parts of path texts; "/" and "\\" both count as separators. Each writes its
// output only when it answers true.
namespace Zava {

bool GetFileName(const std::string& path, std::string& name);
bool GetFileBaseName(const std::string& path, std::string& baseName);
/// The text after the last "."; false when there is none or the path ends with it.
bool GetFileExtension(const std::string& path, std::string& extension);
/// The text before the last separator; false when the path holds none.
bool GetDirectoryName(const std::string& path, std::string& folder);

}  // namespace Zava
