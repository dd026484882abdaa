/*
 * Checks how a Logger spreads lines over its registered writers: each writer is asked through
 * isEnabled and gets the line through write only if it agrees. The writers here record what they
 * receive, so the tests can compare text and logger name. They are handed over as plain pointers
 * to local objects. Other tests cover module ids, counted registration and a writer list that
 * grows while a line is being written.
 */
#include "framework/logger/Logger.h"

#include <gtest/gtest.h>

#include <vector>

namespace zuz {
namespace {

// Accepts one module up to a given level. A limit of -1 refuses every level from 0 up.
class ModuleWriter final : public ILoggerService {
public:
    ModuleWriter(ModuleId module, int maxLevel) : mModule(module), mMaxLevel(maxLevel) {}
    bool isEnabled(int level, ModuleId module) const override { return module == mModule && level <= mMaxLevel; }
    // Records without checking level or module, so an unwanted entry in texts means the logger
    // skipped isEnabled.
    void write(int, ModuleId, const std::string& text, const std::string& name) override {
        texts.push_back(text);
        names.push_back(name);
    }
    std::vector<std::string> texts;
    std::vector<std::string> names;

private:
    ModuleId mModule;
    int mMaxLevel;
};

// C is 0x43 and sits in the lowest byte, E is 0x45 and sits in the highest, giving 0x45524F43. A
// three-letter tag is filled with a blank in the top byte, so "MAP" equals "MAP ".
TEST(LoggerTest, ModuleIdsSpellTheTagFromTheLowestByte) {
    EXPECT_EQ(moduleId("CORE"), 0x45524F43);
    EXPECT_EQ(moduleId("CORE"), 1163022147);
    EXPECT_EQ(moduleId("MAP"), moduleId("MAP "));
    EXPECT_EQ(moduleId("MAP ") & 0xFF, 'M');
    EXPECT_EQ((moduleId("MAP ") >> 24) & 0xFF, ' ');
}

TEST(LoggerTest, NoWriterTakesNothing) {
    Logger logger("T");
    EXPECT_FALSE(logger.isEnabled(0, MODULE_MAIN));
    logger.log(0, MODULE_MAIN, "dropped\n");
}

// The LOG_VER1 line lies above the writer's LOG_DEBG limit and is dropped. The logger's name
// reaches the writer along with the text.
TEST(LoggerTest, LinesGoOnlyToWritersThatTakeThem) {
    Logger logger("DAVI");
    ModuleWriter core(moduleId("CORE"), LOG_DEBG);
    ModuleWriter none(moduleId("NONE"), -1);
    logger.addWriter(&core);
    logger.addWriter(&none);
    EXPECT_TRUE(logger.isEnabled(LOG_DEBG, moduleId("CORE")));
    EXPECT_FALSE(logger.isEnabled(LOG_VER1, moduleId("CORE")));
    logger.log(LOG_DEBG, moduleId("CORE"), "x\n");
    logger.log(LOG_VER1, moduleId("CORE"), "y\n");
    EXPECT_EQ(core.texts, std::vector<std::string>{"x\n"});
    EXPECT_EQ(core.names, std::vector<std::string>{"DAVI"});
    EXPECT_TRUE(none.texts.empty());
}

// Two adds need two removes: after the first remove the writer still takes lines, after the second
// it does not.
TEST(LoggerTest, UseCountsAddAndRemove) {
    Logger logger("T");
    ModuleWriter w(MODULE_MAIN, LOG_INFO);
    logger.addWriter(&w);
    logger.addWriter(&w);
    logger.removeWriter(&w);
    EXPECT_TRUE(logger.isEnabled(LOG_INFO, MODULE_MAIN));
    logger.removeWriter(&w);
    EXPECT_FALSE(logger.isEnabled(LOG_INFO, MODULE_MAIN));
    logger.removeWriter(&w);  // not registered: ignored
}

/// Adds two more writers to the logger when it writes its first line.
class AddingWriter final : public ILoggerService {
public:
    AddingWriter(Logger& logger, ILoggerService& third, ILoggerService& fourth)
        : mLogger(logger), mThird(third), mFourth(fourth) {}
    bool isEnabled(int, ModuleId) const override { return true; }
    void write(int, ModuleId, const std::string& text, const std::string&) override {
        // An empty list marks the first line. The text is stored only afterwards, so the two
        // writers are added once.
        if (texts.empty()) {
            mLogger.addWriter(&mThird);
            mLogger.addWriter(&mFourth);
        }
        texts.push_back(text);
    }
    std::vector<std::string> texts;

private:
    Logger& mLogger;
    ILoggerService& mThird;
    ILoggerService& mFourth;
};

TEST(LoggerTest, WritersAddedWhileALineIsWrittenTakeTheLinesAfterIt) {
    Logger logger("T");
    ModuleWriter second(MODULE_MAIN, LOG_INFO);
    ModuleWriter third(MODULE_MAIN, LOG_INFO);
    ModuleWriter fourth(MODULE_MAIN, LOG_INFO);
    AddingWriter first(logger, third, fourth);
    // This writer is registered ahead of second, so the list changes while second is still waiting
    // for the line "one". It must get that line even if the list's storage has moved.
    logger.addWriter(&first);
    logger.addWriter(&second);
    logger.log(LOG_INFO, MODULE_MAIN, "one\n");
    logger.log(LOG_INFO, MODULE_MAIN, "two\n");
    const std::vector<std::string> both = {"one\n", "two\n"};
    EXPECT_EQ(first.texts, both);
    EXPECT_EQ(second.texts, both);
    EXPECT_EQ(third.texts, std::vector<std::string>{"two\n"});
    EXPECT_EQ(fourth.texts, std::vector<std::string>{"two\n"});
}

// Comparing the addresses shows that both calls return the same object.
TEST(LoggerTest, ProcessWideLoggerIsNamedDavi) {
    EXPECT_EQ(Logger::getInstance().name(), "DAVI");
    EXPECT_EQ(&Logger::getInstance(), &Logger::getInstance());
}

}  // namespace
}  // namespace zuz
