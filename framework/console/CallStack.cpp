#include "framework/console/CallStack.h"

#include "framework/logger/Logger.h"

#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <memory>
#include <sstream>

namespace {

constexpr int MAX_FRAMES = 100;
constexpr std::size_t MAX_SYMBOL_NAME = 255;

struct Symbol {
    std::string name;
    std::uintptr_t address = 0;
};

std::string demangled(const char* name) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                               &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

Symbol symbolFor(void* frame) {
    // A return address may already lie in the next function when the call was the
    // last instruction of its caller; the byte before it is still inside the caller.
    const auto address = reinterpret_cast<std::uintptr_t>(frame);
    const void* lookup = reinterpret_cast<const void*>(address == 0 ? 0 : address - 1);
    Dl_info info{};
    if (dladdr(lookup, &info) == 0 || info.dli_sname == nullptr) {
        return Symbol{"?", address};
    }
    Symbol symbol{demangled(info.dli_sname), reinterpret_cast<std::uintptr_t>(info.dli_saddr)};
    if (symbol.name.size() > MAX_SYMBOL_NAME) {
        symbol.name.resize(MAX_SYMBOL_NAME);
    }
    return symbol;
}

/// Index of the first frame inside the printer: a sanitizer's wrapper of backtrace()
/// adds frames of its own in front of it.
int printerFrame(void* const* frames, int count) {
    for (int i = 0; i < count; ++i) {
        Dl_info info{};
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        if (dladdr(reinterpret_cast<const void*>(address - 1), &info) != 0 &&
            info.dli_saddr == reinterpret_cast<void*>(&printCallStack)) {
            return i;
        }
    }
    return 0;
}

}  // namespace

std::string callStackText(void* const* frames, int count) {
    std::ostringstream text;
    text << "Call stack:\n";
    for (int i = 0; i < count; ++i) {
        const Symbol symbol = symbolFor(frames[i]);
        text << "\n    " << std::dec << count - i - 1 << ":" << symbol.name << " - 0x" << std::hex << symbol.address;
    }
    return text.str();
}

[[gnu::noinline]] void printCallStack() {
    void* frames[MAX_FRAMES];
    const int count = backtrace(frames, MAX_FRAMES);
    const int first = printerFrame(frames, count);
    ZUZ_LOG(zuz::LOG_ERROR, zuz::moduleId("UTIL"), callStackText(frames + first, count - first));
}
