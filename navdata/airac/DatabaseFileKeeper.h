#pragma once

#include "navdata/airac/IDatabaseFileKeeper.h"

#include <array>
#include <cstdint>

namespace sql {
class ISqlServer;
}

namespace nav {

/// Knows the installed, current, next and downloaded databases and replaces one by another
/// without ever leaving the target missing.
class DatabaseFileKeeper final : public IDatabaseFileKeeper {
public:
    explicit DatabaseFileKeeper(sql::ISqlServer& masterDb);

    void storeDownloaded(const std::vector<char>& compressed) override;
    void setPaths(const std::string& installed, const std::string& current, const std::string& next,
                  const std::string& downloaded) override;
    void resetPaths() override;
    bool moveFile(int operation) override;
    std::string getPath(int kind) const override;
    std::optional<std::string> whyCannotTake(int kind) const override;

    /// A download that inflates beyond this is refused.
    void setMaxInflatedSize(std::uint64_t bytes) { mMaxInflatedSize = bytes; }

    static constexpr std::uint64_t kDefaultMaxInflatedSize = 2ull * 1024 * 1024 * 1024;

private:
    void replace(const std::string& source, const std::string& target, bool keepSource);

    sql::ISqlServer& mMasterDb;
    std::array<std::string, 4> mPaths;
    std::uint64_t mMaxInflatedSize = kDefaultMaxInflatedSize;
};

}  // namespace nav
