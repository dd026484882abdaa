#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kivplatform {

/// The names of the process's threads other than the calling one, as the
/// system keeps them (the first 15 bytes), read from the task folder.
std::vector<std::string> otherThreadNames(const std::filesystem::path& taskFolder = "/proc/self/task");

/// At the end of the program every thread should have been joined: each one
/// still alive is logged at ERROR "Thread still running at exit: <name>".
/// Returns how many were.
int logThreadsStillRunning();

}  // namespace kivplatform
