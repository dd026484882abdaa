/*
 * Checks that a named slot can be held only once, both within a process and between two, and
 * becomes free when its holder lets go or dies.
 */
#include "platform/instance/SocketInstanceSlots.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// The process id keeps test runs at the same time from taking each other's names.
std::string uniqueName(const std::string& base) { return "KivTest_" + base + "_" + std::to_string(::getpid()); }

TEST(SocketInstanceSlotsTest, AHeldNameIsRefusedUntilReleased) {
    SocketInstanceSlots slots;
    const std::string name = uniqueName("held");
    auto first = slots.tryTake(name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(slots.tryTake(name), nullptr);
    EXPECT_NE(slots.tryTake(name + "x"), nullptr);
    first.reset();
    EXPECT_NE(slots.tryTake(name), nullptr);
}

TEST(SocketInstanceSlotsTest, ASlotOfAProcessThatDiedIsFree) {
    const std::string name = uniqueName("died");
    // The child reports through ready, then blocks on release, to which nothing is written, so it
    // holds the slot until it is killed.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SocketInstanceSlots slots;
        auto slot = slots.tryTake(name);
        const char taken = slot ? '1' : '0';
        (void)!::write(ready[1], &taken, 1);
        char c;
        (void)!::read(release[0], &c, 1);
        ::_exit(0);  // the slot is never released by the program: the kernel frees it
    }
    char taken = 0;
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ASSERT_EQ(taken, '1');
    SocketInstanceSlots slots;
    EXPECT_EQ(slots.tryTake(name), nullptr);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // waitpid has returned by now, so the kernel has already closed the child's descriptors and
    // freed the name.
    EXPECT_NE(slots.tryTake(name), nullptr);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

}  // namespace
