#pragma once

#include "tests/support/TempDir.h"

#include <array>
#include <string>

namespace kivtest {

/// Points every PlatformHelpers folder kind into its own sub-folder of a fresh
/// temporary folder ("resources/", "userdata/", "appdata/", "cache/", all made),
/// and puts the earlier folders back when it goes.
class TempPlatformFolders {
public:
    TempPlatformFolders();
    ~TempPlatformFolders();
    TempPlatformFolders(const TempPlatformFolders&) = delete;
    TempPlatformFolders& operator=(const TempPlatformFolders&) = delete;

    /// The folder text of a kind, ending with "/".
    std::string folder(int kind) const;
    const TempDir& root() const { return mRoot; }

private:
    TempDir mRoot;
    std::array<std::string, 4> mPrevious;
};

}  // namespace kivtest
