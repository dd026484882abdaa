#pragma once

#include <string>

namespace sql {

/// The folder text of a storage kind as the platform gives it (empty or ending in a separator).
std::string storageFolderOfKind(int kind);

}  // namespace sql
