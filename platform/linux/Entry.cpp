/*
 * Runs the program from start-up to its exit code and decides what follows a failure. runProgram
 * calls bootstrapApplication, which resolves the paths, opens the log, checks the installation and
 * enters the main loop; an exception from there becomes a message, a log entry and an exit code.
 * endMainThread closes the logs after success and failure alike, and a result of -1 then starts
 * the crash reporter. The paths are declared outside the guarded part because the reporter is
 * located through them after a failure.
 */
#include "platform/linux/Entry.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/platform/ConfigurationError.h"
#include "framework/platform/PlatformHelpers.h"
#include "framework/threads/ThreadUtils.h"
#include "platform/linux/FatalMessage.h"
#include "platform/linux/Logging.h"
#include "platform/linux/SystemReport.h"
#include "platform/linux/ThreadCensus.h"

#include <spawn.h>

#include <exception>
#include <optional>

extern char** environ;

namespace kivplatform {

namespace {

using zuz::modules::CORE;
constexpr const char* CAPTION = "Kiv exception";
constexpr const char* CRASHED = "The application has encountered an unexpected situation and crashed.";
constexpr const char* CONFIGURATION_CAPTION = "Kiv configuration error";
constexpr const char* CONFIGURATION_STOP = "Kiv cannot start because a configuration file cannot be used.";

std::string withoutLineEnd(std::string text) {
    // Removes all trailing line feeds, so "bad value\n\n" becomes "bad value"; a text of line
    // feeds alone becomes empty.
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

void log(int level, const std::string& text) {
    zuz::Logger& logger = zuz::Logger::getInstance();
    if (logger.isEnabled(level, CORE)) {
        logger.log(level, CORE, text);
    }
}

// Started with the same current folder, the reporter finds the logs and the
// crash records by the names it knows.
std::string reporterPath(const StartupPaths& paths) {
    return paths.executableFolder.empty() ? "Fennick" : paths.executableFolder + "/Fennick";
}

/// Tells the user and the log that the program crashed, with the error's message when it has one; -1.
int crashed(const std::optional<std::string>& message) {
    if (message) {
        showFatalMessage(CAPTION, std::string(CRASHED) + "\nError message: " + *message);
        log(zuz::LOG_CRITICAL, "Application terminated by exception: " + *message);
    } else {
        showFatalMessage(CAPTION, CRASHED);
        log(zuz::LOG_CRITICAL, "Application terminated by unknown exception.");
    }
    return -1;
}

}  // namespace

void startDetached(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return;
    }
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        // The pointers lead into the caller's strings, which must stay unchanged until the spawn
        // returns. The cast only satisfies the C signature.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn does not search PATH: a program name without a slash is looked for in the
    // current folder. The child gets this process's environment.
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Cannot start " << arguments[0]);
    }
}

void bootstrapApplication(int argc, const char* const* argv, const EntryHooks& hooks, StartupPaths& paths) {
    paths = hooks.resolvePaths();
    // Needs the resolved paths for the reporter's location, and comes before the report and the
    // installation check so that both run with logging set up.
    initLogging(PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_USER_DATA, "."),
                reporterPath(paths), "Kiv", "log");
    writeSystemReport(argc, argv);
    checkStartupPaths(paths);
    hooks.runWindowAndLoop(paths);
}

void endMainThread() {
    removeCrashHandler();
    // The thread census and the last line need open log writers, so closing them comes last.
    logThreadsStillRunning();
    log(zuz::LOG_INFO, "Main thread ended.");
    closeLogWriters();
}

void startCrashReporter(const StartupPaths& paths, const EntryHooks& hooks) {
    // After endMainThread this is a second close; for a direct caller it ends the logs before the
    // reporter looks for them.
    closeLogWriters();
    if (hooks.startProgram) {
        hooks.startProgram({reporterPath(paths), "--crash"});
    }
}

int runProgram(int argc, const char* const* argv, const EntryHooks& hooks) {
    ThreadUtils::setCurrentThreadName("Main thread");
    StartupPaths paths;
    int result = 0;
    try {
        bootstrapApplication(argc, argv, hooks, paths);
    } catch (const zuz::ConfigurationError& error) {
        // The user can mend the file: no crash, and no crash report to send.
        const std::string message = withoutLineEnd(error.message());
        showStartupErrorMessage(CONFIGURATION_CAPTION, std::string(CONFIGURATION_STOP) + "\n" + message);
        log(zuz::LOG_CRITICAL, "Application stopped by a configuration error: " + message);
        result = kConfigurationErrorExit;
    } catch (const zuz::BaseException& error) {
        result = crashed(withoutLineEnd(error.message()));
    } catch (const std::exception& error) {
        result = crashed(error.what());
    } catch (...) {
        result = crashed(std::nullopt);
    }
    endMainThread();
    // A normal end gives 0 and a configuration error 2, so neither starts the reporter.
    if (result == -1) {
        startCrashReporter(paths, hooks);
    }
    return result;
}

}  // namespace kivplatform
