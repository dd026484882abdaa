#pragma once

namespace Zava {

class IWxDescriptorManager;

/// Holds the descriptor store's lock for a scope. The store refuses its lock once it
/// has shut down; then the scope must not read it.
class WxStoreLock {
public:
    explicit WxStoreLock(IWxDescriptorManager& store);
    ~WxStoreLock();
    WxStoreLock(const WxStoreLock&) = delete;
    WxStoreLock& operator=(const WxStoreLock&) = delete;

    bool locked() const { return mLocked; }

private:
    IWxDescriptorManager& mStore;
    const bool mLocked;
};

}  // namespace Zava
