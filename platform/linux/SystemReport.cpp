/*
 * Collects facts about the machine and the process and writes them to the log as one text block.
 * Gathering reads system calls and files under /proc and /etc into a SystemFacts value, and
 * buildSystemReport formats that value without touching the system. writeSystemReport joins the
 * two, gathering only when the log level asks for it. Most sources that cannot be read leave a
 * zero or "unknown" in the report instead of stopping the start.
 */
#include "platform/linux/SystemReport.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

namespace kivplatform {

namespace {

using zuz::modules::CORE;
constexpr std::uint64_t MIB = 1048576;
constexpr const char* CLIENT_VERSION = "Kiv_V2.0.0.3";
// The x86-64 user address space ends below 2^47.
constexpr std::uintptr_t HIGHEST_USER_ADDRESS = (std::uintptr_t{1} << 47) - 1;

// A file that cannot be opened gives an empty string, which the parsers below treat as having no
// entries.
std::string fileText(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "Name:   123 kB" lines as bytes.
std::map<std::string, std::uint64_t> kibibyteFields(const std::string& text) {
    std::map<std::string, std::uint64_t> fields;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::istringstream value(line.substr(colon + 1));
        std::uint64_t kib = 0;
        // Lines whose value does not begin with a number are dropped; "MemTotal: 16 kB" is stored
        // as 16384 under "MemTotal".
        if (value >> kib) {
            fields[line.substr(0, colon)] = kib * 1024;
        }
    }
    return fields;
}

std::string unquoted(std::string value) {
    // The two ends must be the same kind of quote, and the length check keeps a single quote
    // character from being taken for a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

std::string buildSystemReport(const SystemFacts& f) {
    // Addresses are cast to pointers so that the stream prints them in pointer form rather than as
    // decimal numbers. Memory sizes are cut to whole units: 1572864 bytes show as 1 MB.
    std::ostringstream out;
    out << "Kiv " << CLIENT_VERSION << " started\n    Command line: " << f.commandLine << "\n    System: "
        << f.systemVersion << "\n    Processor type: " << f.processorType
        << "\n    Number of processors: " << f.processorCount << "\n    Active processor mask: " << f.activeProcessorMask
        << "\n    Page size: " << f.pageSize
        << "\n    Minimum application address: " << reinterpret_cast<const void*>(f.minimumApplicationAddress)
        << "\n    Maximum application address: " << reinterpret_cast<const void*>(f.maximumApplicationAddress)
        << "\n    Physical memory: " << f.physicalTotal / MIB << " MB total, " << f.physicalAvailable / MIB
        << " MB available\n    Paging file:     " << f.swapTotal / MIB << " MB total, " << f.swapFree / MIB
        << " MB available\n    Virtual memory:  " << f.virtualTotal / MIB << " MB total, " << f.virtualAvailable / MIB
        << " MB available\n    Current memory load: " << f.memoryLoad << " %\n";
    return out.str();
}

std::string describeSystemVersion(const std::string& osRelease, const std::string& kernelRelease) {
    std::string name = "unknown";
    std::istringstream lines(osRelease);
    std::string line;
    while (std::getline(lines, line)) {
        // The prefix is 12 characters long and must stand at the start of the line.
        // PRETTY_NAME="Example 1" with kernel 6.1.0 gives "Example 1 (6.1.0, 64bit)"; if the entry
        // occurs twice, the last one counts.
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            name = unquoted(line.substr(12));
        }
    }
    return name + " (" + kernelRelease + ", 64bit)";
}

std::string describeSystemVersion() {
    utsname system{};
    const std::string kernel = uname(&system) == 0 ? system.release : "unknown";
    return describeSystemVersion(fileText("/etc/os-release"), kernel);
}

// Wow64 is the Windows layer for running 32-bit programs, so on Linux the answer is fixed.
bool isRunningUnderWow64() {
    return false;
}

SystemFacts gatherSystemFacts(int argc, const char* const* argv) {
    SystemFacts f;
    for (int i = 0; i < argc; ++i) {
        // Arguments are joined by single spaces without quoting, so one that contains a space
        // looks like two in the report.
        f.commandLine += (i > 0 ? " " : "") + std::string(argv[i]);
    }
    f.systemVersion = describeSystemVersion();
    utsname system{};
    if (uname(&system) == 0) {
        f.processorType = system.machine;
    }
    f.processorCount = sysconf(_SC_NPROCESSORS_ONLN);
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof(cpus), &cpus) == 0) {
        // The mask has 64 bits and a wider shift would be undefined, so processors from number 64
        // on are not shown. Processors 0 and 2 give the mask 5.
        for (unsigned cpu = 0; cpu < 64; ++cpu) {
            if (CPU_ISSET(cpu, &cpus)) {
                f.activeProcessorMask |= std::uint64_t{1} << cpu;
            }
        }
    }
    f.pageSize = sysconf(_SC_PAGESIZE);
    std::istringstream(fileText("/proc/sys/vm/mmap_min_addr")) >> f.minimumApplicationAddress;
    f.maximumApplicationAddress = HIGHEST_USER_ADDRESS;

    const auto memory = kibibyteFields(fileText("/proc/meminfo"));
    const auto field = [](const auto& fields, const char* name) {
        const auto it = fields.find(name);
        // A missing entry counts as 0, so the sums below need no further checks.
        return it == fields.end() ? std::uint64_t{0} : it->second;
    };
    f.physicalTotal = field(memory, "MemTotal");
    f.physicalAvailable = field(memory, "MemAvailable");
    f.swapTotal = field(memory, "SwapTotal");
    f.swapFree = field(memory, "SwapFree");
    // Guards the division when the memory file gave nothing. With 16 GB in total and 4 GB
    // available, the load is 75 percent.
    if (f.physicalTotal > 0) {
        f.memoryLoad = static_cast<int>((f.physicalTotal - f.physicalAvailable) * 100 / f.physicalTotal);
    }

    rlimit limit{};
    // The whole user address space, 2^47 bytes, is the total unless the process has a limit of its
    // own on address space.
    f.virtualTotal = HIGHEST_USER_ADDRESS + 1;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        f.virtualTotal = limit.rlim_cur;
    }
    const std::uint64_t used = field(kibibyteFields(fileText("/proc/self/status")), "VmSize");
    // The values are unsigned, so subtracting a use above the total would wrap to a huge number; 0
    // is reported instead.
    f.virtualAvailable = used < f.virtualTotal ? f.virtualTotal - used : 0;
    return f;
}

void writeSystemReport(const std::function<SystemFacts()>& gather) {
    zuz::Logger& logger = zuz::Logger::getInstance();
    // Asked before gather is called, so a disabled level costs no file reads or system calls.
    if (logger.isEnabled(zuz::LOG_INFO, CORE)) {
        logger.log(zuz::LOG_INFO, CORE, buildSystemReport(gather()));
    }
}

void writeSystemReport(int argc, const char* const* argv) {
    // Capturing by reference holds because gather is called before this function returns and is
    // not stored.
    writeSystemReport([&] { return gatherSystemFacts(argc, argv); });
}

}  // namespace kivplatform
