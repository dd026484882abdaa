/*
 * Turns a fatal signal into a text record on disk and an optional reporter process, then lets the
 * signal end the program. The constructor places pointers to its own strings in a global state,
 * sets up the alternate stack and installs the handler, which takes its paths from that state.
 * Inside the handler the record is written first, the reporter is forked second and the default
 * action is restored last. The destructor puts the earlier actions back before it clears the
 * state.
 */
#include "platform/crash/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace kivplatform {

namespace {

constexpr std::size_t MAX_FRAMES = 64;
constexpr std::size_t ALT_STACK_BYTES = 64 * 1024;
constexpr const char* CRASH_ARGUMENT = "--crash";

// What the handler reads: set up before the handler is installed, never
// changed while it is.
struct HandlerState {
    // Both paths point into the strings of the live CrashHandler, so they hold only as long as
    // that object does.
    const char* dumpPath = nullptr;
    const char* reporterPath = nullptr;
    std::array<char*, 3> reporterArgv{};
    // Indexed by signal number, so a signal added to HANDLED_SIGNALS must be below 32.
    std::array<struct sigaction, 32> previous{};
};

HandlerState gState;
std::atomic<bool> gInstalled{false};
volatile sig_atomic_t gHandling = 0;

const char* signalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void writeText(int fd, const char* text) {
    // One write may take only part of the text, so the loop goes on from where it stopped.
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(fd, text, left);
        if (written <= 0) {
            return;
        }
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

void writeNumber(int fd, std::uintptr_t value, unsigned base) {
    // Filled from the end, leaving the last byte as the terminator and the first two free for
    // "0x". With 8-byte values, 16 hexadecimal digits fit exactly; 4096 in base 16 becomes
    // "0x1000".
    std::array<char, 2 + 2 * sizeof(value) + 1> digits{};
    std::size_t at = digits.size() - 1;
    do {
        digits[--at] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && at > 2);
    if (base == 16) {
        digits[--at] = 'x';
        digits[--at] = '0';
    }
    writeText(fd, &digits[at]);
}

void writeRecord(int signal, const siginfo_t* info) {
    const int fd = ::open(gState.dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    writeText(fd, "Kiv crash record\nSignal: ");
    writeText(fd, signalName(signal));
    writeText(fd, " (");
    writeNumber(fd, static_cast<std::uintptr_t>(signal), 10);
    writeText(fd, ")\nFault address: ");
    writeNumber(fd, reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr), 16);
    // The kernel's thread name takes up to 16 bytes with its terminator; the extra zero byte ends
    // the text in any case.
    std::array<char, 17> threadName{};
    ::prctl(PR_GET_NAME, threadName.data(), 0, 0, 0);
    writeText(fd, "\nThread: ");
    writeText(fd, threadName.data());
    writeText(fd, "\nFrames:\n");
    // A fixed array and the descriptor variant of the symbol call avoid the allocation that
    // backtrace_symbols would make.
    std::array<void*, MAX_FRAMES> frames{};
    const int count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    ::backtrace_symbols_fd(frames.data(), count, fd);
    ::close(fd);
}

void startReporter() {
    if (gState.reporterPath == nullptr) {
        return;
    }
    const pid_t child = ::fork();
    // If the exec fails, the child leaves through _exit, which runs no exit handlers and flushes
    // no buffers copied from the parent.
    if (child == 0) {
        ::execv(gState.reporterPath, gState.reporterArgv.data());
        ::_exit(127);
    }
}

void onFatalSignal(int signal, siginfo_t* info, void* /*context*/) {
    // A second fault while the record is written must not start another one.
    if (gHandling == 0) {
        gHandling = 1;
        writeRecord(signal, info);
        startReporter();
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // Delivered with the default action once the handler returns, so the
    // process ends by the signal that crashed it.
    ::raise(signal);
}

}  // namespace

CrashHandler::CrashHandler(std::string dumpPath, std::string reporterPath)
    : mDumpPath(std::move(dumpPath)), mReporterPath(std::move(reporterPath)), mAltStack(ALT_STACK_BYTES) {
    // The exchange tests and claims in one step. A throw here means the destructor never runs, so
    // the handler already installed stays untouched.
    if (gInstalled.exchange(true)) {
        throw std::logic_error("A crash handler is installed already.");
    }
    // The first backtrace loads the unwinder; done here, the handler never loads a library.
    std::array<void*, 2> warmUp{};
    ::backtrace(warmUp.data(), static_cast<int>(warmUp.size()));

    gHandling = 0;
    gState.dumpPath = mDumpPath.c_str();
    gState.reporterPath = mReporterPath.empty() ? nullptr : mReporterPath.c_str();
    // The argument list must end with null; the casts only satisfy the signature of execv, which
    // does not change the strings.
    gState.reporterArgv = {const_cast<char*>(mReporterPath.c_str()), const_cast<char*>(CRASH_ARGUMENT), nullptr};

    stack_t stack{};
    stack.ss_sp = mAltStack.data();
    stack.ss_size = mAltStack.size();
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    // SA_SIGINFO selects the three-argument handler that receives the fault address; SA_ONSTACK
    // moves it to the alternate stack, which still has room after a stack overflow.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : HANDLED_SIGNALS) {
        ::sigaction(signal, &action, &gState.previous.at(static_cast<std::size_t>(signal)));
    }
}

CrashHandler::~CrashHandler() {
    for (const int signal : HANDLED_SIGNALS) {
        ::sigaction(signal, &gState.previous.at(static_cast<std::size_t>(signal)), nullptr);
    }
    // mAltStack is freed after this body, so the kernel has to let go of it first.
    stack_t disable{};
    disable.ss_flags = SS_DISABLE;
    ::sigaltstack(&disable, nullptr);
    gState = HandlerState{};
    // Released last, so that a new handler cannot fill gState while it is still being cleared.
    gInstalled = false;
}

}  // namespace kivplatform
