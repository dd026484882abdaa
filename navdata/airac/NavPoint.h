#pragma once

#include "navdata/airac/INavPoint.h"

#include <functional>
#include <mutex>
#include <vector>

namespace nav {

/// The part every kind shares: the cached list of all its points.
class NavPoint : public virtual INavPoint {
public:
    void getCachedByCategory(int category, std::vector<NavPointInfo>& points) override;

protected:
    /// Runs a reload under the cache lock; the list is emptied first and handed to the loader.
    void reloadCache(const std::function<void(std::vector<NavPointInfo>&)>& loader);
    void dropCache();

private:
    std::mutex mCacheMutex;
    std::vector<NavPointInfo> mCache;
};

}  // namespace nav
