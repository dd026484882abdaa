#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zuz {

/// Where a file the user hands on (a report, its archive, a mail kept for later) is written:
/// the first of the given folders that takes it, else a new folder of the user's own under the
/// shared temporary folder, which no other user can have prepared. A user-data folder that
/// cannot be written then costs the user nothing they send.
class FallbackFolders {
public:
    /// No folders: the current folder. An empty temporary folder: no last resort.
    FallbackFolders(std::vector<std::string> folders, std::string temporary);

    /// preferred (the user-data folder when empty), then the cache folder, then the system's
    /// temporary folder.
    static FallbackFolders forUserFiles(const std::string& preferred = {});

    /// A folder that did not take the file. next is the folder tried after it, empty when none
    /// is left; noPrivateFolder says that the folder named is the shared temporary folder, in
    /// which no folder of the user's own could be made.
    struct Refusal {
        std::string folder;
        std::string next;
        bool noPrivateFolder = false;
    };

    /// Calls write with each folder in turn, absolute and without a trailing separator, until it
    /// returns true, and returns that folder; none when no folder took it. refused is told of
    /// each folder that did not; a private folder that did not is removed again.
    std::optional<std::filesystem::path> write(const std::function<bool(const std::filesystem::path&)>& write,
                                               const std::function<void(const Refusal&)>& refused) const;

    /// The first folder, absolute: the one to name when no folder took the file.
    std::string first() const;

    const std::vector<std::string>& folders() const { return mFolders; }
    const std::string& temporary() const { return mTemporary; }

private:
    std::vector<std::string> mFolders;
    std::string mTemporary;
};

}  // namespace zuz
