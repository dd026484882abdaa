/*
 * Records which weather tiles have arrived and, when a request finishes, names those that have
 * not. Each package adds its tile keys to one set and wakes any thread waiting for a package
 * count; the finishing call then checks the requested tiles against that set. A single mutex
 * guards the set and the counters, as packages and queries may come from different threads.
 */
#include "tools/groundsim/lib/CollectingWxDelegate.h"

#include "messaging/message/Message.h"
#include "tools/groundsim/lib/WeatherPackage.h"

namespace groundsim {

void CollectingWxDelegate::weatherDataReceived(zuz::com::IEfbClient*, const zuz::com::Message& message) {
    std::string package;
    message.getPayloadString(package);
    WxDescriptor received;
    // The descriptor is read before the lock is taken, so parsing does not hold up other callers.
    // An unreadable package counts in both totals.
    const bool readable = readPackageDescriptor(package, received);
    {
        std::lock_guard lock(mMutex);
        ++mPackages;
        if (!readable) {
            ++mUnreadable;
        }
        for (const auto& [product, issues] : received) {
            for (const auto& [issueKey, frames] : issues) {
                for (const auto& [validity, frame] : frames) {
                    for (const auto& [tileId, entry] : frame.tiles) {
                        // The issue key is left out, so a tile from another issue with the same
                        // validity satisfies a request. Repeated tiles collapse into one entry.
                        mTiles.emplace(product, validity.start, validity.end, tileId);
                    }
                }
            }
        }
    }
    mChanged.notify_all();
}

void CollectingWxDelegate::weatherRequestFinished(const WxDescriptor& request, WxDescriptor& missing, bool) {
    std::lock_guard lock(mMutex);
    for (const auto& [product, issues] : request) {
        for (const auto& [issueKey, frames] : issues) {
            for (const auto& [validity, frame] : frames) {
                for (const auto& [tileId, entry] : frame.tiles) {
                    if (mTiles.count(TileKey(product, validity.start, validity.end, tileId)) == 0) {
                        // The nested levels are created only for a tile that is absent, so a fully
                        // served request adds nothing. If two of three requested tiles arrived,
                        // just the third is entered, under the issue key of the request.
                        missing[product][issueKey][validity].tiles[tileId] = WxTileEntry();
                    }
                }
            }
        }
    }
}

std::size_t CollectingWxDelegate::packages() const {
    std::lock_guard lock(mMutex);
    return mPackages;
}

std::size_t CollectingWxDelegate::unreadable() const {
    std::lock_guard lock(mMutex);
    return mUnreadable;
}

std::size_t CollectingWxDelegate::tiles() const {
    std::lock_guard lock(mMutex);
    return mTiles.size();
}

// Package counts restart at 0, so a later waitForPackages(1) waits for a new package.
void CollectingWxDelegate::clear() {
    std::lock_guard lock(mMutex);
    mTiles.clear();
    mPackages = 0;
    mUnreadable = 0;
}

bool CollectingWxDelegate::waitForPackages(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mMutex);
    // The condition is tested before waiting, so a count already reached returns true at once;
    // false means the limit passed first.
    return mChanged.wait_for(lock, limit, [&] { return mPackages >= count; });
}

}  // namespace groundsim
