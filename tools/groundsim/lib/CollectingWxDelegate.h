#pragma once

#include "messaging/efb/IEfbDelegates.h"

#include <condition_variable>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

namespace groundsim {

/// A weather delegate for tests and benchmarks: reads the descriptor of every
/// package it receives and reports as missing the requested tiles that no
/// package carried (matched by product, frame validity and tile id).
class CollectingWxDelegate final : public zuz::com::IEfbWxDelegate {
public:
    void weatherDataReceived(zuz::com::IEfbClient* client, const zuz::com::Message& message) override;
    void weatherRequestFinished(const WxDescriptor& request, WxDescriptor& missing, bool timedOut) override;

    std::size_t packages() const;
    std::size_t unreadable() const;
    std::size_t tiles() const;
    bool waitForPackages(std::size_t count, std::chrono::milliseconds limit) const;
    /// Forgets every package so far: a repeated request then finds all its tiles
    /// missing again, as a client that has not stored them would, and is not
    /// taken as complete by the client's periodic check before its replies arrive.
    void clear();

private:
    using TileKey = std::tuple<std::string, std::int64_t, std::int64_t, std::string>;

    mutable std::mutex mMutex;
    mutable std::condition_variable mChanged;
    std::set<TileKey> mTiles;
    std::size_t mPackages = 0;
    std::size_t mUnreadable = 0;
};

}  // namespace groundsim
