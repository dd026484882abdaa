/*
 * Tests a table that holds the highest accepted log level per module and answers whether a line is
 * taken. Levels are set and replaced one module at a time, and a module that was never set refuses
 * everything. The last test asks from two threads while a third changes levels, so queries and
 * updates have to work together without a lock in the caller.
 */
#include "PeltoCore/PeltoSer/LoggerWriter/ModuleLevels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zuz {
namespace {

TEST(ModuleLevelsTest, AModuleTakesLinesUpToItsLevel) {
    ModuleLevels levels;
    levels.set(moduleId("CORE"), LOG_INFO);
    levels.set(MODULE_MAIN, LOG_ERROR);
    levels.set(-5, LOG_DEBG);
    // Replaces the first CORE entry, so LOG_NOTI is refused below and the table has three entries,
    // not four.
    levels.set(moduleId("CORE"), LOG_WARN);
    struct Case {
        ModuleId module;
        int level;
        bool taken;
    };
    const std::vector<Case> cases = {
        {moduleId("CORE"), LOG_WARN, true},
        {moduleId("CORE"), LOG_NOTI, false},
        {MODULE_MAIN, LOG_ERROR, true},
        {MODULE_MAIN, LOG_WARN, false},
        {-5, LOG_DEBG, true},
        {-5, LOG_VER1, false},
        {moduleId("NONE"), LOG_EMERGENCY, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(levels.takes(c.level, c.module), c.taken) << c.module << " " << c.level;
    }
    EXPECT_EQ(levels.table(),
              (ModuleLevels::Table{{moduleId("CORE"), LOG_WARN}, {MODULE_MAIN, LOG_ERROR}, {-5, LOG_DEBG}}));
}

TEST(ModuleLevelsTest, MoreModulesThanSlotsAllKeepTheirLevels) {
    ModuleLevels levels;
    constexpr int MODULES = 300;
    // The second pass replaces each level. Module 10 goes from 10 to 11 % 11 = 0, so it then takes
    // level 0 but not level 1.
    for (int pass = 0; pass < 2; ++pass) {
        for (int module = 0; module < MODULES; ++module) {
            levels.set(module * 7919, (module + pass) % 11);
        }
    }
    for (int module = 0; module < MODULES; ++module) {
        const int level = (module + 1) % 11;
        EXPECT_TRUE(levels.takes(level, module * 7919)) << module;
        EXPECT_FALSE(levels.takes(level + 1, module * 7919)) << module;
    }
    // Id 1 is not a multiple of 7919 and was never set.
    EXPECT_FALSE(levels.takes(LOG_EMERGENCY, 1));
    EXPECT_EQ(levels.table().size(), static_cast<std::size_t>(MODULES));
}

TEST(ModuleLevelsTest, LevelsChangeWhileOtherThreadsAsk) {
    ModuleLevels levels;
    constexpr int MODULES = 200;
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    std::atomic<long> taken{0};
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&] {
            while (!done.load()) {
                for (int module = 0; module < MODULES; ++module) {
                    // Answers vary with timing, so they are merely added up and not checked.
                    taken += levels.takes(LOG_INFO, module) ? 1 : 0;
                }
            }
        });
    }
    for (int round = 0; round < 20; ++round) {
        for (int module = 0; module < MODULES; ++module) {
            levels.set(module, (module + round) % 11);
        }
    }
    done = true;
    for (auto& reader : readers) {
        reader.join();
    }
    for (int module = 0; module < MODULES; ++module) {
        // The last round, 19, decides: module 2 ends at 21 % 11 = 10 and takes the line, module 3
        // ends at 22 % 11 = 0 and refuses it.
        EXPECT_EQ(levels.takes(LOG_INFO, module), (module + 19) % 11 >= LOG_INFO) << module;
    }
}

}  // namespace
}  // namespace zuz
