/*
 * Gets storage folders from the platform helper, with no sub-path added.
 */
#include "navdata/sql/StorageFolders.h"

#include "framework/platform/PlatformHelpers.h"

namespace sql {

std::string storageFolderOfKind(int kind) {
    return PlatformHelpers::getInstance().folderPath(kind, "");
}

}  // namespace sql
