// Reads arbitrary bytes as a zip archive's end, as a weather package is looked at before libzip
// opens it, and as a file, as a briefing package is: both must count the same and find the same
// entries sharing bytes and the same missing local headers. Nothing may be read beyond the bytes,
// and the count stops one past its limit.
#include "framework/files/ZipDirectoryScan.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

/// One file in memory for every input, named through /proc.
int memoryFile() {
    static const int fd = memfd_create("zip_directory", 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const int fd = memoryFile();
    const bool written = fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == static_cast<ssize_t>(size);
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    for (const std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{3}, std::uint64_t{50000}}) {
        const Zava::ZipDirectoryScan scan = Zava::scanZipDirectories(bytes, limit);
        if (scan.entries > limit + 1) {
            __builtin_trap();
        }
        if (!written) {
            continue;
        }
        const std::optional<Zava::ZipDirectoryScan> file = Zava::scanZipFileDirectories(path, limit);
        if (!file || file->entries != scan.entries || file->overlap != scan.overlap ||
            file->headerMissing != scan.headerMissing) {
            __builtin_trap();
        }
    }
    return 0;
}
