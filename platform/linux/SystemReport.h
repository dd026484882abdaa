#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kivplatform {

/// What the start-up system report says about the machine.
struct SystemFacts {
    std::string commandLine;
    std::string systemVersion;
    std::string processorType;
    long processorCount = 0;
    std::uint64_t activeProcessorMask = 0;
    long pageSize = 0;
    std::uintptr_t minimumApplicationAddress = 0;
    std::uintptr_t maximumApplicationAddress = 0;
    std::uint64_t physicalTotal = 0;
    std::uint64_t physicalAvailable = 0;
    std::uint64_t swapTotal = 0;
    std::uint64_t swapFree = 0;
    std::uint64_t virtualTotal = 0;
    std::uint64_t virtualAvailable = 0;
    /// Percent of the physical memory in use.
    int memoryLoad = 0;
};

/// The report's text; memory in MiB, truncated.
std::string buildSystemReport(const SystemFacts& facts);

/// PRETTY_NAME of an os-release text + " (" + kernel release + ", 64bit)";
/// "unknown" for a missing name.
std::string describeSystemVersion(const std::string& osRelease, const std::string& kernelRelease);
/// The running system's version text.
std::string describeSystemVersion();
/// The program runs natively: there is no 32-bit program on a 64-bit system here.
bool isRunningUnderWow64();

/// The facts of this machine and process.
SystemFacts gatherSystemFacts(int argc, const char* const* argv);

/// One INFO record under "CORE" of the facts gather returns; gather is not
/// called when INFO is off there.
void writeSystemReport(const std::function<SystemFacts()>& gather);
void writeSystemReport(int argc, const char* const* argv);

}  // namespace kivplatform
