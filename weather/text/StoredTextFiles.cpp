/*
 * Collects the file paths of one product from the store and returns those not returned before. The
 * paths are copied under the store lock; the comparison with the remembered set follows under the
 * object's own mutex, once the store lock is released.
 */
#include "weather/text/StoredTextFiles.h"

#include "weather/store/IWxDescriptorManager.h"
#include "weather/store/WxStoreLock.h"

std::vector<std::string> StoredTextFiles::takeNew(Zava::IWxDescriptorManager& manager, const std::string& product) {
    std::vector<std::string> stored;
    {
        const Zava::WxStoreLock lock(manager);
        // The remembered set is left alone here, so files missed now still count as new in a later
        // call.
        if (!lock.locked()) {
            return {};
        }
        const WxDescriptorSet& store = manager.getStore();
        const auto found = store.find(product);
        if (found != store.end()) {
            for (const auto& [issueKey, issue] : found->second) {
                for (const auto& [validity, frame] : issue) {
                    for (const auto* entries : {&frame.tiles, &frame.fragments}) {
                        for (const auto& [id, entry] : *entries) {
                            if (!entry.file.empty()) {
                                stored.push_back(entry.file);
                            }
                        }
                    }
                }
            }
        }
    }

    const std::lock_guard guard(mMutex);
    std::vector<std::string> fresh;
    std::set<std::string> stillStored;
    for (const std::string& file : stored) {
        // The second test returns a path once even when several entries name it.
        if (!mHandedOut.contains(file) && !stillStored.contains(file)) {
            fresh.push_back(file);
        }
        stillStored.insert(file);
    }
    // Replacing the set forgets files that left the store; a path stored again later counts as
    // new.
    mHandedOut = std::move(stillStored);
    return fresh;
}
