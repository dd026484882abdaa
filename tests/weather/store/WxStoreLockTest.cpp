/*
 * Checks that the scope guard calls unlock once for a lock it was granted and not at all for one
 * it was refused, by counting the calls on a fake store.
 */
#include "weather/store/WxStoreLock.h"

#include "tests/weather/products/FakeDescriptorManager.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(WxStoreLockTest, AGrantedLockIsReleasedOnceAtTheEndOfTheScope) {
    wxproducttest::FakeDescriptorManager store;
    {
        const Zava::WxStoreLock lock(store);
        EXPECT_TRUE(lock.locked());
        EXPECT_EQ(store.locks, 1);
        EXPECT_EQ(store.unlocks, 0);
    }
    EXPECT_EQ(store.unlocks, 1);
}

TEST(WxStoreLockTest, ARefusedLockIsNeverReleased) {
    wxproducttest::FakeDescriptorManager store;
    // A non-zero result means nothing was acquired, so an unlock would have no lock to match.
    store.lockResult = EINVAL;
    {
        const Zava::WxStoreLock lock(store);
        EXPECT_FALSE(lock.locked());
    }
    EXPECT_EQ(store.locks, 1);
    EXPECT_EQ(store.unlocks, 0);
}

}  // namespace
