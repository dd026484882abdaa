#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zava {

/// How many central directory entries libzip reads and sets up when it opens these bytes
/// as an archive, counted before it does. libzip tries every end record it finds in the
/// archive's last 64 KiB and reads the whole directory of each one that looks valid, so
/// a small archive whose comment repeats its end record a few thousand times costs
/// thousands of readings of one directory, and a directory larger than its end record
/// declares is read to its end. Counting stops once past `limit` (the result is then
/// `limit + 1`), so that it costs no more than an opening of `limit` entries would.
std::uint64_t zipEntriesReadOnOpening(std::string_view archive, std::uint64_t limit);
/// The same for an archive file, read only where libzip looks: its last 64 KiB and the
/// directories its end records point to. Nothing when the file cannot be opened.
std::optional<std::uint64_t> zipFileEntriesReadOnOpening(const std::string& path, std::uint64_t limit);

/// Whether two entries of a directory that libzip may read on opening these bytes share bytes: each
/// entry spans its local header and its compressed data (from the local header's offset, by the
/// directory's compressed size), and no span may start inside another. Entries that share one
/// compressed stream inflate it once each, so that a small archive unpacks to many times what each
/// entry's own ratio allows. At most `limit` + 1 entries of each directory are looked at (an
/// archive of more is refused by its count).
bool zipEntriesOverlap(std::string_view archive, std::uint64_t limit);
/// The same for an archive file; false when it cannot be opened.
bool zipFileEntriesOverlap(const std::string& path, std::uint64_t limit);

}  // namespace Zava
