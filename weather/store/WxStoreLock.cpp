/*
 * Locks the store on construction and unlocks it on destruction if lock() returned 0.
 */
#include "weather/store/WxStoreLock.h"

#include "weather/store/IWxDescriptorManager.h"

namespace Zava {

WxStoreLock::WxStoreLock(IWxDescriptorManager& store) : mStore(store), mLocked(store.lock() == 0) {}

WxStoreLock::~WxStoreLock() {
    if (mLocked) {
        mStore.unlock();
    }
}

}  // namespace Zava
