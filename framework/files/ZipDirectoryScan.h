#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zava {

/// What libzip will meet when it opens some bytes as an archive, found before it does: libzip tries
/// every end record it finds in the archive's last 64 KiB and reads the directory of each one that looks
/// valid, so that a small archive whose comment repeats its end record a few thousand times costs
/// thousands of readings of one directory, and a directory larger than its end record declares is read
/// to its end. The directories behind all end records are walked once, as libzip reads them, within one
/// budget of `limit` + 1 entries in all, so that the scan costs no more than an opening of `limit`
/// entries would.
struct ZipDirectoryScan {
    /// How many directory entries libzip reads and sets up on opening, counted up to `limit` + 1.
    std::uint64_t entries = 0;
    /// Two entries of one directory share bytes: each entry spans its local header (by the name and
    /// extra field lengths libzip reads at +26 and +28 of it, whatever lies there) and its compressed
    /// data, and no span may start inside another. Entries that share one compressed stream inflate it
    /// once each, so that a small archive unpacks to many times what each entry's own ratio allows.
    bool overlap = false;
    /// An entry's offset holds no local header: the archive is damaged, and libzip would still take
    /// that entry's data from wherever the bytes there point.
    bool headerMissing = false;
};

/// Both are only complete while `entries` is within `limit`: an archive of more is refused by its count.
ZipDirectoryScan scanZipDirectories(std::string_view archive, std::uint64_t limit);
/// The same for an archive file, read only where libzip looks: its last 64 KiB, the directories its end
/// records point to and the local headers they name. Nothing when the file cannot be opened.
std::optional<ZipDirectoryScan> scanZipFileDirectories(const std::string& path, std::uint64_t limit);

}  // namespace Zava
