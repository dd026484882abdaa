/*
 * Runs a console page that joins a command line, a scrolling log list and a "Clear" button to a
 * shared DebugConsole registry. Text confirmed in the input goes through enterPressed() and
 * runLine() to the registry, which calls back the handlers added by registerCommands(). Output
 * takes a separate path: update() drains waiting messages from the log writer into the list and
 * then trims it. Without a writer, draining and the log level commands do nothing, while other
 * commands still run.
 */
#include "screens/debug/ConsoleTab.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/LayoutStack.h"
#include "framework/console/DebugConsole.h"
#include "framework/console/LoggerGraphicsWriter.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <exception>
#include <sstream>
#include <utility>

namespace Gui::Private {

namespace {

constexpr double BUTTON_HEIGHT_MM = 8.18;
using zuz::modules::DRAW;
using zuz::modules::UTIL;

}  // namespace

ConsoleTab::ConsoleTab(DebugConsole& registry)
    : mRegistry(registry), mClearButton("Clear", makeButtonStyle(), [this] { mLines.clear(); }) {
    mLines.setScrollPosition(1.0);
    mLines.setScrollBarVisible(true);
    mInput.setKeyboardPage(2, true, false);
    mInput.setSuggestion("command [args]");
    mInput.setOnEnter([this] { enterPressed(); });
    mClearButton.setRoundCorners(false);
    registerCommands();
    addChild(&mInput);
    addChild(&mLines);
    addChild(&mClearButton);
}

// The children are members and so are destroyed before the Window base. Detaching them here keeps
// the base from holding pointers to destroyed objects.
ConsoleTab::~ConsoleTab() {
    removeChild(&mClearButton);
    removeChild(&mLines);
    removeChild(&mInput);
}

std::string ConsoleTab::className() const {
    return "ConsoleTab";
}

void ConsoleTab::registerCommands() {
    mRegistry.addCommand("clear", [this](const std::string&) { mLines.clear(); }, "clear the graphics console");
    mRegistry.addCommand(
        "setlogsize",
        [](const std::string& arguments) {
            // Read as the command's signature asks, but no size limit of the writers is tied to it.
            int bytes = 0;
            std::istringstream(arguments) >> bytes;
        },
        "(int bytes) set max size of 1");
    mRegistry.addCommand(
        "setloglevel", [this](const std::string& arguments) { setLogLevel(arguments); },
        "(char[4] moduleId, string level[ERROR|WARN|INFO|DEBG|VER1|...])");
    mRegistry.addCommand(
        "listloglevels", [this](const std::string&) { listLogLevels(); },
        "print out a list of modules with their log levels");
    mRegistry.addCommand(
        "crash", [this](const std::string& action) { crash(action); },
        "(string action[stack|sigsegv|except|...]) immediate crash testing in UI reaction");
    // Stores the action and returns. DebugWindow::update() triggers it later, outside the try
    // block of runLine(), so an exception from it is not logged here.
    mRegistry.addCommand(
        "crashdef", [this](const std::string& action) { mRegistry.setDeferredCrash(action); },
        "string action[same as for crash] deferred crash in window update");
    mRegistry.addCommand(
        "help", [this](const std::string&) { mRegistry.printHelp(); }, "print out this list of available commands");
}

void ConsoleTab::enterPressed() {
    // The text is copied before the field is emptied, and the field is already empty when the
    // command runs, even if that command throws.
    const std::string line = mInput.getText();
    mInput.setText("");
    runLine(line);
}

void ConsoleTab::runLine(const std::string& line) {
    try {
        mRegistry.execute(line);
    } catch (const std::exception& error) {
        // A throwing crash test skips the reset in crash(), so the flag is still set on arrival.
        // Exchanging it clears it before the rethrow; left set, it would let the next ordinary
        // command failure escape instead of being logged.
        if (std::exchange(mCrashTestThrowing, false)) {
            throw;
        }
        ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Console command failed: " << error.what());
    } catch (...) {
        if (std::exchange(mCrashTestThrowing, false)) {
            throw;
        }
        ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Console command failed.");
    }
}

void ConsoleTab::crash(const std::string& action) {
    // Only the crash test throws on purpose; any other failure of a command is the page's to log.
    mCrashTestThrowing = true;
    mRegistry.crash(action);
    mCrashTestThrowing = false;
}

void ConsoleTab::setLogLevel(const std::string& arguments) {
    if (mWriter == nullptr) {
        return;
    }
    std::istringstream words(arguments);
    std::string module;
    std::string level;
    // Both words are required: "UTIL" alone leaves the level unread and changes nothing. Words
    // after the second are ignored.
    if (!(words >> module >> level)) {
        return;
    }
    mWriter->setModuleLevel(zuz::LoggerWriter::moduleIdFromText(module), zuz::LoggerWriter::levelFromName(level));
}

void ConsoleTab::listLogLevels() const {
    if (mWriter == nullptr) {
        return;
    }
    std::ostringstream text;
    for (const auto& [module, level] : mWriter->verbosityLevels()) {
        text << "    ";
        zuz::LoggerWriter::writeModuleTag(text, module);
        text << ":";
        zuz::LoggerWriter::writeLevelName(text, level);
    }
    // The levels go out as one log message rather than straight into mLines, so they reach the
    // page the way other log lines do, through the writer and drainLog().
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "Log levels: \n" << text.str());
}

void ConsoleTab::update(double seconds) {
    Window::update(seconds);
    drainLog();
    // Trimming runs at most once per update and after draining, so a list of exactly 100 lines is
    // left alone, and a large burst can stay above the limit for several updates.
    if (mLines.getCount() > MAXIMUM_LINES) {
        mLines.removeItems(0, TRIM_STEP);
    }
}

void ConsoleTab::drainLog() {
    if (mWriter == nullptr) {
        return;
    }
    mWriter->takeMessages([this](const std::string& line) { mLines.addItem(line); });
}

int ConsoleTab::layout() {
    const int preferred = Window::layout();
    const int b = mmToPx(BUTTON_HEIGHT_MM);
    const int m = mMargin;
    // "Clear" goes below the page, into the band the debug window keeps free there, level with its "Close".
    LayoutStack stack(0, 0, 2 * b, b, m);
    // The stack is one button height taller than the page, which pushes "Clear" below the page's
    // lower edge. With a page 290 high and b = 30 the stack gets 320; the list stretches over what
    // the input, the button and the spacing leave.
    stack.setSize(mWidth, mHeight + b);
    stack.addStretchedWidth(&mInput);
    stack.addStretched(&mLines);
    stack.add(&mClearButton);
    stack.apply(0, 0);
    return preferred;
}

}  // namespace Gui::Private
