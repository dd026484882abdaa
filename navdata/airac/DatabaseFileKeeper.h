#pragma once

#include "navdata/airac/IDatabaseFileKeeper.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace sql {
class ISqlServer;
}

namespace nav {

/// Knows the installed, current, next and downloaded databases and replaces one by another
/// without ever leaving the target missing.
class DatabaseFileKeeper final : public IDatabaseFileKeeper {
public:
    /// What the keeper asks of the system to judge and make a move. Tests run as root, who may rename anything
    /// and write any folder, and replace them to be another user, or to have a rename, a folder or a write refused.
    struct SystemCalls {
        std::function<unsigned()> effectiveUser;
        /// 0, or the error number.
        std::function<int(const std::string& from, const std::string& to)> rename;
        /// 0 when files can be made and removed in the folder, or the error number.
        std::function<int(const std::string& folder)> folderAccess;
        /// 0 when the bytes are in the file at path, written beside it and renamed onto it, or the error number;
        /// a failed write leaves the file as it was.
        std::function<int(const std::string& path, const std::vector<char>& bytes)> writeFile;
    };
    static SystemCalls realSystemCalls();

    explicit DatabaseFileKeeper(sql::ISqlServer& masterDb);

    void storeDownloaded(const std::vector<char>& compressed) override;
    void setPaths(const std::string& installed, const std::string& current, const std::string& next,
                  const std::string& downloaded) override;
    void resetPaths() override;
    bool moveFile(int operation) override;
    std::string getPath(int kind) const override;
    std::optional<DatabasePlaceRefusal> whyCannotTake(int kind) const override;
    std::string lastMoveFailure() const override;

    void setSystemCalls(SystemCalls calls) { mCalls = std::move(calls); }

    /// A download that inflates beyond this is refused.
    void setMaxInflatedSize(std::uint64_t bytes) { mMaxInflatedSize = bytes; }

    static constexpr std::uint64_t kDefaultMaxInflatedSize = 2ull * 1024 * 1024 * 1024;

private:
    /// What of a target and its folder decides whether a rename onto it is allowed.
    struct PlaceSignature {
        bool exists = false;
        unsigned long long inode = 0;
        unsigned uid = 0;
        unsigned gid = 0;
        unsigned mode = 0;
        unsigned long long folderInode = 0;
        unsigned folderUid = 0;
        unsigned folderMode = 0;
        bool operator==(const PlaceSignature&) const = default;
    };
    static PlaceSignature signatureOf(const std::string& path);

    void replace(const std::string& source, const std::string& target, bool keepSource);
    /// Throws the failure of a rename onto target; one that will not pass by itself is kept as the place's refusal.
    [[noreturn]] void renameFailed(const std::string& target, int error, const std::string& text);
    std::optional<std::string> lastingRefusal(const std::string& path) const;

    sql::ISqlServer& mMasterDb;
    SystemCalls mCalls = realSystemCalls();
    /// By target path: why a move onto it failed for good, and the place as it was then. Kept until the place
    /// changes (its owner, mode or the file itself), as only whoever mends it can make the move pass.
    mutable std::mutex mRefusalsMutex;
    mutable std::map<std::string, std::pair<PlaceSignature, std::string>> mLastingRefusals;
    std::array<std::string, 4> mPaths;
    mutable std::mutex mLastFailureMutex;
    std::string mLastMoveFailure;
    std::uint64_t mMaxInflatedSize = kDefaultMaxInflatedSize;
};

}  // namespace nav
