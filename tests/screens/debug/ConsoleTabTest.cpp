/*
 * Types command lines into the debug window's console, as key presses on its input field, and
 * checks what comes of them: the items in the console's list, the log writer's level per module,
 * or an exception. Logged text reaches the list through the writer, which the window empties into
 * it when a frame is drawn with the console tab shown. A test therefore draws a frame between
 * logging something and looking for it, and leaves the frame out to see a command's direct effect.
 */
#include "Zava/Graphics/GUI/Components/TabBar.h"
#include "framework/console/DebugConsole.h"
#include "tests/screens/debug/DebugWindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace consoletabtest {
namespace {

constexpr zuz::ModuleId UTIL = zuz::moduleId("UTIL");
constexpr zuz::ModuleId DRAW = zuz::moduleId("DRAW");

class ConsoleTabTest : public debugwindowfixture::DebugWindowFixture {
protected:
    // The fixture's own set-up runs first, then the window is opened, so each test can type
    // straight away.
    void SetUp() override {
        DebugWindowFixture::SetUp();
        openConfirmed();
    }

    /// Typed and entered without a frame after it, so the list shows what the command did alone.
    void typeAndEnter(const std::string& line) {
        // The click puts the input field in focus so that the typed text lands there; key 13 is
        // the carriage return that enters the line.
        click(window->getConsoleTab().getInput());
        driver->type(line);
        driver->key(13);
    }

    int levelOf(zuz::ModuleId module) const {
        // Works on a local copy of the levels, so the iterator and end() belong to the same map.
        // The -1 for a module without an entry keeps it apart from one that has a level.
        const auto levels = writer.verbosityLevels();
        const auto it = levels.find(module);
        return it == levels.end() ? -1 : it->second;
    }

    /// Index of the first item equal to text at or after from; -1 when none.
    int indexOf(const std::string& text, int from = 0) const {
        // Compares whole items, not parts of them, so a line with anything before or after the
        // text does not count.
        const std::vector<std::string> items = lines();
        for (int i = from; i < static_cast<int>(items.size()); ++i) {
            if (items[static_cast<std::size_t>(i)] == text) {
                return i;
            }
        }
        return -1;
    }
};

TEST_F(ConsoleTabTest, ClearInAnyLetterCaseAndWithBlanksOrAnArgumentEmptiesTheList) {
    // Upper, lower and mixed case, leading and trailing blanks and a surplus argument must all run
    // the same command.
    for (const std::string line : {" CLEAR x", "clear", "Clear", "cLEAR   "}) {
        ZUZ_LOG(zuz::LOG_INFO, UTIL, "something to clear");
        frame();
        ASSERT_FALSE(lines().empty());
        typeAndEnter(line);
        EXPECT_TRUE(lines().empty()) << line;
        EXPECT_EQ(window->getConsoleTab().getInput().getText(), "") << "the line is taken out of the input";
        // The command's own "Execute command" line is still in the writer when the list is
        // emptied; this frame brings it in, which is why the list is not empty after the loop
        // although nothing more was logged.
        frame();
    }
    frame();
    ASSERT_FALSE(lines().empty());
    click(window->getConsoleTab().getClearButton());
    EXPECT_TRUE(lines().empty()) << "the Clear button";
}

TEST_F(ConsoleTabTest, CrashStackPrintsTheStackAndTheProgramGoesOn) {
    enter("crash stack");
    const int executed = indexOf("Execute command: CRASH STACK");
    // Each search starts at the previous hit, so the three lines must appear in this order.
    const int stack = indexOf("Stack test print:", executed);
    const int end = indexOf("Crash command end", stack);
    ASSERT_GE(executed, 0);
    ASSERT_GT(stack, executed);
    // At least one item must separate the two: with the heading at 5, the end line may come at 7
    // but not at 6.
    ASSERT_GT(end, stack + 1) << "the call stack lies between";
    enter("crash nonsense");
    EXPECT_GE(indexOf("Unknown crash parameter"), 0);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ConsoleTabTest, SetLogLevelSetsTheOnScreenWritersLevelOfOneModule) {
    struct Case {
        const char* line;
        zuz::ModuleId module;
        int level;
    };
    // The cases share one writer and run in order, so the second shows DRAW leaving the level the
    // first one expects. MAIN is addressed once by name and once by its number 0.
    const std::vector<Case> cases{
        {"setloglevel draw debug", DRAW, zuz::LOG_INFO},  // DEBUG is no level name
        {"setloglevel draw debg", DRAW, zuz::LOG_DEBG},
        {"setloglevel main ver1", zuz::MODULE_MAIN, zuz::LOG_VER1},
        {"setloglevel 0 ver3", zuz::MODULE_MAIN, zuz::LOG_VER3},
        {"SetLogLevel   util   error", UTIL, zuz::LOG_ERROR},
    };
    for (const Case& c : cases) {
        enter(c.line);
        EXPECT_EQ(levelOf(c.module), c.level) << c.line;
    }
    // No argument, no level, and one overlong argument. The whole map is compared, so a change to
    // any module's level would show.
    for (const std::string& incomplete :
         std::vector<std::string>{"setloglevel", "setloglevel draw", "setloglevel " + std::string(200, 'x')}) {
        const auto before = writer.verbosityLevels();
        enter(incomplete);
        EXPECT_EQ(writer.verbosityLevels(), before) << incomplete;
    }
}

TEST_F(ConsoleTabTest, ListLogLevelsShowsAShortModuleWithBlanks) {
    enter("setloglevel ui warn");
    enter("setloglevel draw info");
    enter("listloglevels");
    const int header = indexOf("Log levels: ");
    ASSERT_GE(header, 0);
    // The logged text is split at its line breaks, so the modules stand together in the one item
    // after the heading. There "UI" is padded to four characters before the colon.
    const std::string listing = lines()[static_cast<std::size_t>(header + 1)];
    EXPECT_NE(listing.find("    UI  :WARN"), std::string::npos) << listing;
    EXPECT_NE(listing.find("    MAIN:"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("    MAIN:"), 0U) << "module 0 first";
}

TEST_F(ConsoleTabTest, HelpListsEveryCommandInNameOrder) {
    const auto nothing = [](const std::string&) {};
    // Added out of alphabetical order, so the expected list also proves the sorting.
    window->addCommand("SIMULATE-CONNECTION", nothing, "Toggle connection availability in GuiManager.");
    window->addCommand("SHOW-SETTINGS", nothing, "Force show settings dialog");
    window->addCommand("TOGGLE-LAYER", nothing, "Toggle a map layer.");
    enter("help");
    const int header = indexOf("Available console commands: ");
    ASSERT_GE(header, 0);
    std::vector<std::string> names;
    const std::vector<std::string> items = lines();
    ASSERT_EQ(items[static_cast<std::size_t>(header + 1)], "");
    // Skips the heading and the blank item, then reads items for as long as they start with four
    // blanks. In "    CLEAR clear the graphics console" the next blank is at 9, so 9 - 4 = 5
    // characters are taken: "CLEAR".
    for (std::size_t i = static_cast<std::size_t>(header + 2); i < items.size(); ++i) {
        if (items[i].rfind("    ", 0) != 0) {
            break;
        }
        names.push_back(items[i].substr(4, items[i].find(' ', 4) - 4));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"CLEAR", "CRASH", "CRASHDEF", "HELP", "LISTLOGLEVELS", "SETLOGLEVEL",
                                               "SETLOGSIZE", "SHOW-SETTINGS", "SIMULATE-CONNECTION", "TOGGLE-LAYER"}));
    EXPECT_GE(indexOf("    CLEAR clear the graphics console"), 0);
}

TEST_F(ConsoleTabTest, AnUnknownCommandIsReportedAndSetLogSizeChangesNothing) {
    const auto before = writer.verbosityLevels();
    enter("setlogsize 12345");
    EXPECT_EQ(writer.verbosityLevels(), before);
    EXPECT_GE(indexOf("Execute command: SETLOGSIZE 12345"), 0);
    enter("frobnicate now");
    EXPECT_GE(indexOf("Unknown command FROBNICATE"), 0);
}

TEST_F(ConsoleTabTest, AFailingCommandOrAHugeLineOfAnyBytesLeavesTheWindowWorking) {
    window->addCommand("BOOM", [](const std::string&) { throw std::runtime_error("handler broke"); }, "throws");
    EXPECT_NO_THROW(enter("boom"));
    EXPECT_TRUE(log.contains("handler broke"));

    // A fixed seed gives the same 102400 bytes on every run, so a failure can be repeated. Any
    // byte value may occur, zero and line breaks included.
    std::mt19937 random(80);
    std::string bytes(100 * 1024, '\0');
    std::generate(bytes.begin(), bytes.end(), [&random] { return static_cast<char>(random() & 0xFF); });
    // The full length goes straight to runLine; only the first 2000 bytes are typed through the
    // input field.
    EXPECT_NO_THROW(window->getConsoleTab().runLine(bytes));
    EXPECT_NO_THROW(window->getConsoleTab().runLine("boom " + bytes));
    click(window->getConsoleTab().getInput());
    EXPECT_NO_THROW(driver->type(bytes.substr(0, 2000)));
    EXPECT_NO_THROW(driver->key(13));
    for (int i = 0; i < 3; ++i) {
        frame();
    }

    enter("clear");
    EXPECT_TRUE(window->isVisible());
    EXPECT_GE(indexOf("Execute command: CLEAR"), 0) << "still takes commands";
}

TEST_F(ConsoleTabTest, CrashExceptThrowsOutOfTheEnterHandlingForTheMainLoop) {
    click(window->getConsoleTab().getInput());
    driver->type("crash except");
    try {
        driver->key(13);
        // Reached only if the key press returned normally. Unlike the failing handler of an added
        // command, this exception has to leave the key handling.
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Ugly test exception");
    }
    frame();
    EXPECT_GE(indexOf("Ugly test exception"), 0);

    // The deliberate throw is the crash test's alone: a later failing command is caught again.
    window->addCommand("BOOM", [](const std::string&) { throw std::runtime_error("handler broke"); }, "throws");
    EXPECT_NO_THROW(enter("boom"));
}

TEST_F(ConsoleTabTest, ABurstOfLinesIsTrimmedByTenEachUpdateDownToAHundred) {
    enter("clear");
    typeAndEnter("clear");
    ASSERT_TRUE(lines().empty());
    writer.takeMessages([](const std::string&) {});
    for (int i = 0; i < 150; ++i) {
        ZUZ_LOG(zuz::LOG_INFO, UTIL, "line " << i);
    }
    frame();
    EXPECT_EQ(lines().size(), 140U);
    EXPECT_EQ(lines().front(), "line 10") << "the oldest go first";
    for (int i = 0; i < 4; ++i) {
        frame();
    }
    EXPECT_EQ(lines().size(), 100U);
    EXPECT_EQ(lines().back(), "line 149");
    frame();
    EXPECT_EQ(lines().size(), 100U);
}

TEST_F(ConsoleTabTest, LinesWaitInTheWriterWhileAnotherTabIsShown) {
    click(*window->getTabBar().tab(Gui::DebugWindow::HMI));
    ZUZ_LOG(zuz::LOG_INFO, UTIL, "while away");
    frame();
    // The frame was drawn with the other tab in front, so the line has not been taken from the
    // writer; the first frame after switching back fetches it.
    EXPECT_LT(indexOf("while away"), 0);
    click(*window->getTabBar().tab(Gui::DebugWindow::CONSOLE));
    frame();
    EXPECT_GE(indexOf("while away"), 0);
}

}  // namespace
}  // namespace consoletabtest
