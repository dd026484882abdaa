#include "framework/threads/ThreadUtils.h"

#include <fstream>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ThreadUtils {
namespace {

// The kernel's limit for a thread name, without the terminating zero.
constexpr std::size_t SYSTEM_NAME_LENGTH = 15;

thread_local std::string tFullName;

}  // namespace

void setThreadName(std::uint32_t threadId, const char* name) {
    if (name == nullptr) {
        return;
    }
    const std::string shortName = std::string(name).substr(0, SYSTEM_NAME_LENGTH);
    if (threadId == currentThreadId()) {
        pthread_setname_np(pthread_self(), shortName.c_str());
        return;
    }
    // Another thread of this process is named through its task entry; when it has
    // ended the file cannot be opened and nothing happens.
    std::ofstream comm("/proc/self/task/" + std::to_string(threadId) + "/comm");
    if (comm) {
        comm << shortName;
    }
}

void setCurrentThreadName(const std::string& name) {
    tFullName = name;
    setThreadName(currentThreadId(), name.c_str());
}

const std::string& currentThreadName() {
    return tFullName;
}

std::uint32_t currentThreadId() {
    return static_cast<std::uint32_t>(::syscall(SYS_gettid));
}

}  // namespace ThreadUtils
