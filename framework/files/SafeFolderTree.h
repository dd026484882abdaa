#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Zava {

/// Folders under a trusted root for names that came from outside, each one checked (a
/// real folder, never a link) or created once and then remembered: a package of
/// thousands of files in a few folders costs a few checks, not several per file.
/// The names given must have passed `SplitSafeName`.
class SafeFolderTree {
public:
    enum class Outcome {
        Ready,
        ThroughLink,
        Failed,
    };

    explicit SafeFolderTree(std::string root);

    /// Makes root/parts[0]/.../parts[count-1] a chain of real folders, creating the
    /// missing ones (the root with its parents). `why` receives the reason of a failure.
    Outcome makeFolders(const std::vector<std::string_view>& parts, std::size_t count, std::string& why);
    /// The errno of the last failure (ENOTDIR for a file in a folder's place); 0 when unknown.
    int error() const { return mError; }
    /// Removes the folders this tree created (the root too, when it made it) that are
    /// empty, the deepest first.
    void removeCreatedFolders();

    const std::string& root() const { return mRoot; }

private:
    std::string mRoot;
    bool mRootReady = false;
    int mError = 0;
    /// Relative names of the folders known to be real.
    std::unordered_set<std::string> mReady;
    /// Full paths of the folders this tree created, in creation order.
    std::vector<std::string> mCreated;
};

}  // namespace Zava
