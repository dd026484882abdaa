#pragma once

#include <malloc.h>

#include <fstream>
#include <string>

namespace kivtest {

/// The resident memory a piece of work takes at its height, which the heap in use after it
/// (`heapInUse`) no longer shows: a parsed document freed before the call returns. Started with
/// glibc's free memory given back and the process's resident peak set to what it holds now.
class ResidentPeak {
public:
    ResidentPeak() {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        mStart = statusKb("VmRSS:");
    }

    /// MiB of resident memory above the start, at the height since.
    double grownMiB() const { return static_cast<double>(statusKb("VmHWM:") - mStart) / 1024.0; }

private:
    static long statusKb(const char* key) {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(key, 0) == 0) {
                return std::stol(line.substr(line.find(':') + 1));
            }
        }
        return 0;
    }

    long mStart = 0;
};

}  // namespace kivtest
