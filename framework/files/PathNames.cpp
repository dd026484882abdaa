/*
 * Cuts path texts into name, base name, extension and folder at the last separator or dot, without
 * touching the file system.
 */
#include "framework/files/PathNames.h"

namespace Zava {

bool GetFileName(const std::string& path, std::string& name) {
    const auto separator = path.find_last_of("/\\");
    // A path that ends with a separator gives an empty name.
    name = separator == std::string::npos ? path : path.substr(separator + 1);
    return true;
}

bool GetFileBaseName(const std::string& path, std::string& baseName) {
    std::string name;
    GetFileName(path, name);
    // "a.tar.gz" gives "a.tar", and ".profile" gives an empty base name.
    const auto dot = name.rfind('.');
    baseName = dot == std::string::npos ? name : name.substr(0, dot);
    return true;
}

bool GetFileExtension(const std::string& path, std::string& extension) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || dot + 1 == path.size()) {
        return false;
    }
    extension = path.substr(dot + 1);
    return true;
}

bool GetDirectoryName(const std::string& path, std::string& folder) {
    const auto separator = path.find_last_of("/\\");
    if (separator == std::string::npos) {
        return false;
    }
    // "/x" gives an empty folder.
    folder = path.substr(0, separator);
    return true;
}

}  // namespace Zava
