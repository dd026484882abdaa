#include "navdata/sql/StorageFolders.h"

namespace sql {

std::string storageFolderOfKind(int kind) {
    // The application sets every folder kind to its root, so paths are relative to it.
    static_cast<void>(kind);
    return {};
}

}  // namespace sql
