#pragma once

#include <cstdint>
#include <string>

namespace ThreadUtils {

/// Names the thread with the given kernel thread id. The system keeps only the
/// first 15 bytes; a thread that is gone or cannot be named is left as it is.
void setThreadName(std::uint32_t threadId, const char* name);

/// Names the calling thread; the full name stays available for log lines.
void setCurrentThreadName(const std::string& name);

/// The full name the calling thread gave itself, empty when it never did.
const std::string& currentThreadName();

/// The kernel id of the calling thread.
std::uint32_t currentThreadId();

}  // namespace ThreadUtils
