/*
 * Keeps one list of points behind a mutex, so that a reader waits for a running reload instead of
 * seeing a half-filled list.
 */
#include "navdata/airac/NavPoint.h"

namespace nav {

void NavPoint::getCachedByCategory(int category, std::vector<NavPointInfo>& points) {
    points.clear();
    std::lock_guard<std::mutex> lock(mCacheMutex);
    for (const NavPointInfo& point : mCache) {
        if (point.category == category) {
            points.push_back(point);
        }
    }
}

void NavPoint::reloadCache(const std::function<void(std::vector<NavPointInfo>&)>& loader) {
    std::lock_guard<std::mutex> lock(mCacheMutex);
    mCache.clear();
    // The lock is still held: a loader calling back into these methods would deadlock.
    loader(mCache);
}

void NavPoint::dropCache() {
    std::lock_guard<std::mutex> lock(mCacheMutex);
    mCache.clear();
}

}  // namespace nav
