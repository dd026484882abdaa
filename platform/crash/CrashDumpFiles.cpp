/*
 * Shifts the crash records back by one generation; errors go to a code instead of being thrown.
 */
#include "platform/crash/CrashDumpFiles.h"

#include <filesystem>
#include <system_error>

namespace kivplatform {

void CrashDumpFiles::rotate() const {
    std::error_code ec;
    std::filesystem::remove(previousDumpPath(), ec);
    std::filesystem::rename(lastDumpPath(), previousDumpPath(), ec);
}

}  // namespace kivplatform
