#pragma once

#include <csignal>

#include <array>
#include <string>
#include <vector>

namespace kivplatform {

/// Catches the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT; uncaught
/// exceptions and pure virtual calls end in abort) on an alternate stack. The
/// handler writes a text crash record (signal, fault address, thread name,
/// frames) to dumpPath, starts "<reporter> --crash" without waiting for it, and
/// then lets the signal end the process as it would have without the handler.
///
/// Everything the handler needs is prepared here: it only makes
/// async-signal-safe calls, takes no lock and allocates nothing, so a crash
/// inside the logger or the allocator still leaves a record. Log lines are not
/// closed on that path: the file writer flushes each line as it writes it.
///
/// One handler per process; the destructor restores the previous actions.
class CrashHandler {
public:
    /// reporterPath: the reporter program, run with the single argument "--crash";
    /// empty for none.
    CrashHandler(std::string dumpPath, std::string reporterPath);
    ~CrashHandler();
    CrashHandler(const CrashHandler&) = delete;
    CrashHandler& operator=(const CrashHandler&) = delete;

    static constexpr std::array<int, 5> HANDLED_SIGNALS{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

private:
    std::string mDumpPath;
    std::string mReporterPath;
    std::vector<char> mAltStack;
};

}  // namespace kivplatform
