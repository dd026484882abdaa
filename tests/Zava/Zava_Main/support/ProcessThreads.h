#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace kivtest {

/// The names the kernel keeps for the threads of this process (their first 15 bytes).
inline std::vector<std::string> processThreadNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name)) {
            names.push_back(name);
        }
    }
    return names;
}

inline bool processHasThread(const std::string& namePrefix) {
    for (const std::string& name : processThreadNames()) {
        if (name.rfind(namePrefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

/// Waits (bounded) until a thread of the name runs; a new thread names itself a moment after it starts.
inline bool waitForThread(const std::string& namePrefix, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!processHasThread(namePrefix)) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

/// Waits (bounded) until the process runs at most count threads; the count then.
inline std::size_t waitForThreadCountAtMost(std::size_t count,
                                            std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::size_t now = processThreadNames().size();
    // A joined thread can stay listed for a moment while the kernel releases it.
    while (now > count && std::chrono::steady_clock::now() < end) {
        std::this_thread::yield();
        now = processThreadNames().size();
    }
    return now;
}

}  // namespace kivtest
