/*
 * Maps upper-cased command names to handlers and runs console lines against that map, so that case
 * never matters in a lookup. A line goes through execute, which splits it into a name and one
 * argument text and calls the handler synchronously. Crash tests go through crash, either at once
 * or by way of setDeferredCrash, which holds one parameter until runDeferredCrash consumes it.
 */
#include "framework/console/DebugConsole.h"

#include "framework/console/CallStack.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <sys/mman.h>
#include <utility>

namespace {

using zuz::modules::UTIL;

std::string toUpper(std::string text) {
    // The unsigned char parameter matters: std::toupper is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

/// A store into a page that may not be touched: a genuine access violation that the
/// crash handler sees as such (a null store could be turned into a trap by the compiler).
[[noreturn]] void accessViolation() {
    // PROT_NONE forbids reads and writes, so the store below faults. If the mapping fails, the
    // null pointer is the fallback target.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    volatile int* target = page == MAP_FAILED ? nullptr : static_cast<volatile int*>(page);
    *target = 0x5E6F;
    std::abort();  // not reached
}

}  // namespace

bool DebugConsole::addCommand(const std::string& name, Command command) {
    const auto [it, inserted] = mCommands.insert_or_assign(toUpper(name), std::move(command));
    // insert_or_assign reports true for a new key, hence the negation: true means an older command
    // was replaced.
    return !inserted;
}

bool DebugConsole::addCommand(const std::string& name, Handler handler, const std::string& help) {
    return addCommand(name, Command{std::move(handler), help});
}

bool DebugConsole::execute(const std::string& line) {
    if (line.empty()) {
        return false;
    }
    const std::string upper = toUpper(line);
    // std::min turns npos into the line's length, so the substr calls stay in range. For "  crash
    // sigfpe" the name spans 2 to 7 and the arguments start at 9, giving "CRASH" and "SIGFPE". A
    // line of blanks gives an empty name, and blanks after the arguments are kept.
    const std::size_t nameBegin = std::min(upper.find_first_not_of(' '), upper.size());
    const std::size_t nameEnd = std::min(upper.find(' ', nameBegin), upper.size());
    const std::string name = upper.substr(nameBegin, nameEnd - nameBegin);
    const std::size_t argumentsBegin = std::min(upper.find_first_not_of(' ', nameEnd), upper.size());
    const std::string arguments = upper.substr(argumentsBegin);

    const auto it = mCommands.find(name);
    if (it == mCommands.end()) {
        ZUZ_LOG(zuz::LOG_WARN, UTIL, "Unknown command " << name);
        return false;
    }
    ZUZ_LOG(zuz::LOG_INFO, UTIL, "Execute command: " << upper);
    it->second.handler(arguments);
    return true;
}

void DebugConsole::printHelp() const {
    std::string text = "Available console commands: \n";
    for (const auto& [name, command] : mCommands) {
        text += "\n    " + name + " " + command.help;
    }
    ZUZ_LOG(zuz::LOG_DEBG, UTIL, text);
}

void DebugConsole::crash(const std::string& parameter) {
    // The comparison is exact and in upper case, which execute guarantees for arguments it passes
    // on; setDeferredCrash stores its text unchanged.
    if (parameter == "STACK") {
        ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Stack test print:");
        printCallStack();
    } else if (parameter == "SIGABRT") {
        std::abort();
    } else if (parameter == "SIGFPE") {
        std::raise(SIGFPE);
    } else if (parameter == "SIGSEGV") {
        accessViolation();
    } else if (parameter == "SIGILL") {
        std::raise(SIGILL);
    } else if (parameter == "EXCEPT") {
        ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Ugly test exception");
        throw std::runtime_error("Ugly test exception");
    } else {
        ZUZ_LOG(zuz::LOG_INFO, UTIL, "Unknown crash parameter");
    }
    ZUZ_LOG(zuz::LOG_DEBG, UTIL, "Crash command end");
}

void DebugConsole::setDeferredCrash(const std::string& parameter) {
    mDeferredCrash = parameter;
}

void DebugConsole::runDeferredCrash() {
    if (mDeferredCrash.empty()) {
        return;
    }
    // Forgotten before it runs: a test that throws must not throw again every frame.
    const std::string parameter = std::exchange(mDeferredCrash, std::string());
    crash(parameter);
}
