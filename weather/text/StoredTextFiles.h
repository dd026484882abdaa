#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Zava {
class IWxDescriptorManager;
}

/// Finds the stored files of a text product that were not handed to it before.
///
/// A tile query at the current time finds the oldest stored frame of a text product, whose
/// file was read long ago, so files of later packages would never be read. The store itself
/// names every file; each is handed out once while it stays stored.
class StoredTextFiles {
public:
    /// Files of the product's store not handed out before, oldest issue and frame first.
    std::vector<std::string> takeNew(Zava::IWxDescriptorManager& manager, const std::string& product);

private:
    std::mutex mMutex;
    /// Files handed out that are still stored.
    std::set<std::string> mHandedOut;
};
