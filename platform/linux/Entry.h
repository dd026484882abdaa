#pragma once

#include "platform/linux/StartupPaths.h"

#include <functional>
#include <string>
#include <vector>

namespace kivplatform {

/// The parts of a run that tests replace.
struct EntryHooks {
    /// The start-up folders; by default from /proc/self/exe, and the user-data
    /// folder made current.
    std::function<StartupPaths()> resolvePaths;
    /// Window, application and main loop, after the installation check.
    std::function<void(const StartupPaths&)> runWindowAndLoop;
    /// Starts a program with its arguments without waiting for it.
    std::function<void(const std::vector<std::string>&)> startProgram;
};

/// The hooks of the real program.
EntryHooks programHooks();

/// The exit code of a start that a configuration file stopped.
constexpr int kConfigurationErrorExit = 2;

/// The whole run: names the main thread, bootstraps under a guard that turns
/// any exception into the fatal message and -1, ends the main thread's
/// logging, and after such a failure starts "<executable folder>/Fennick --crash".
/// A zuz::ConfigurationError instead ends with a message naming the file and
/// `kConfigurationErrorExit`, without the crash reporter.
int runProgram(int argc, const char* const* argv, const EntryHooks& hooks);

/// Start-up up to and including the main loop.
void bootstrapApplication(int argc, const char* const* argv, const EntryHooks& hooks, StartupPaths& paths);
/// Removes the crash handler, logs "Main thread ended." and closes the writers.
void endMainThread();
/// Closes the writers and starts the reporter in crash mode.
void startCrashReporter(const StartupPaths& paths, const EntryHooks& hooks);

/// Starts a program with an argument vector (no shell) and does not wait for it.
void startDetached(const std::vector<std::string>& arguments);

}  // namespace kivplatform
