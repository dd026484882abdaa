/*
 * Lists the process's other threads from the system's per-thread folders and logs each one at
 * exit. logThreadsStillRunning gets its names from otherThreadNames, which leaves out the calling
 * thread.
 */
#include "platform/linux/ThreadCensus.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/threads/ThreadUtils.h"

#include <fstream>

namespace kivplatform {

namespace {

using zuz::modules::CORE;

}  // namespace

std::vector<std::string> otherThreadNames(const std::filesystem::path& taskFolder) {
    const std::string self = std::to_string(ThreadUtils::currentThreadId());
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened makes the loop run zero times, and the
    // result is empty.
    for (const auto& entry : std::filesystem::directory_iterator(taskFolder, error)) {
        // Each entry is named by its thread id, so the caller is found by number, not by name.
        if (entry.path().filename() == self) {
            continue;
        }
        // A thread that ended since the listing has no name left to read; it is not running.
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        if (comm && std::getline(comm, name)) {
            names.push_back(name);
        }
    }
    return names;
}

int logThreadsStillRunning() {
    const std::vector<std::string> names = otherThreadNames();
    for (const std::string& name : names) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Thread still running at exit: " << name);
    }
    return static_cast<int>(names.size());
}

}  // namespace kivplatform
