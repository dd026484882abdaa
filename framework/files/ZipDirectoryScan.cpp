#include "framework/files/ZipDirectoryScan.h"

#include <algorithm>
#include <string_view>

namespace Zava {
namespace {

// Record sizes and signatures of the zip format, and what libzip makes of them when it opens an archive.
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kZip64EndRecordSize = 56;
constexpr std::size_t kDirectoryEntrySize = 46;
/// The tail libzip searches for end records: the longest comment, an end record and a zip64 locator.
constexpr std::size_t kSearchedTail = 0xFFFF + kEndRecordSize + kLocatorSize;
/// libzip takes a directory that holds more entries than its end record declares for one that
/// counts them modulo 65536, and makes room for 65536 more each time it meets one beyond.
constexpr std::uint64_t kGrowth = 0x10000;
constexpr std::string_view kEndRecordMagic("PK\5\6", 4);
constexpr std::string_view kLocatorMagic("PK\6\7", 4);
constexpr std::string_view kZip64EndRecordMagic("PK\6\6", 4);
constexpr std::string_view kDirectoryEntryMagic("PK\1\2", 4);

/// A little-endian number of `size` bytes at `at`; the caller has checked that they are there.
std::uint64_t number(std::string_view bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

/// The entries libzip sets up while it walks the directory at [offset, offset + size): one
/// after the other until the bytes are used up or one is broken (which is set up too).
std::uint64_t walkDirectory(std::string_view archive, std::uint64_t offset, std::uint64_t size, std::uint64_t limit) {
    std::uint64_t count = 0;
    std::uint64_t left = size;
    std::uint64_t at = offset;
    while (left > 0 && count <= limit) {
        ++count;
        if (left < kDirectoryEntrySize || archive.size() - at < kDirectoryEntrySize ||
            archive.substr(at, 4) != kDirectoryEntryMagic) {
            break;
        }
        const std::uint64_t length = kDirectoryEntrySize + number(archive, at + 28, 2) + number(archive, at + 30, 2) +
                                     number(archive, at + 32, 2);
        if (length > left) {
            break;
        }
        at += length;
        left -= length;
    }
    return count;
}

/// A zip64 end record, found through the locator before the end record at `endRecord`.
std::uint64_t zip64Entries(std::string_view archive, std::size_t locator, std::size_t endRecord) {
    const std::uint64_t at = number(archive, locator + 8, 8);
    if (at > locator || locator - at < kZip64EndRecordSize || archive.substr(at, 4) != kZip64EndRecordMagic) {
        return 0;
    }
    const std::uint64_t declared = number(archive, at + 32, 8);
    const std::uint64_t size = number(archive, at + 40, 8);
    const std::uint64_t offset = number(archive, at + 48, 8);
    if (number(archive, at + 24, 8) != declared || offset > endRecord || size > endRecord - offset ||
        declared > size / kDirectoryEntrySize) {
        return 0;
    }
    // Set up as declared, and never read beyond.
    return declared;
}

/// What libzip sets up for the end record at `at`: nothing when it finds the record
/// inconsistent before it reads the directory.
std::uint64_t entriesOf(std::string_view archive, std::size_t at, std::size_t tailStart, std::uint64_t limit) {
    if (at - tailStart >= kLocatorSize && archive.substr(at - kLocatorSize, 4) == kLocatorMagic) {
        return zip64Entries(archive, at - kLocatorSize, at);
    }
    const std::uint64_t declared = number(archive, at + 10, 2);
    const std::uint64_t size = number(archive, at + 12, 4);
    const std::uint64_t offset = number(archive, at + 16, 4);
    const std::uint64_t comment = number(archive, at + 20, 2);
    if (number(archive, at + 4, 4) != 0 || number(archive, at + 8, 2) != declared || offset + size > at ||
        comment > archive.size() - at - kEndRecordSize) {
        return 0;
    }
    const std::uint64_t walked = walkDirectory(archive, offset, size, limit);
    const std::uint64_t slots =
        walked > declared ? declared + (walked - declared + kGrowth - 1) / kGrowth * kGrowth : declared;
    return std::max(slots, walked);
}

}  // namespace

std::uint64_t zipEntriesReadOnOpening(std::string_view archive, std::uint64_t limit) {
    if (archive.size() < kEndRecordSize) {
        return 0;
    }
    const std::size_t tailStart = archive.size() > kSearchedTail ? archive.size() - kSearchedTail : 0;
    // In a full tail libzip leaves room for a zip64 locator before the first end record it takes.
    const std::size_t from = archive.size() - tailStart == kSearchedTail ? tailStart + kLocatorSize : tailStart;
    std::uint64_t total = 0;
    for (std::size_t at = archive.find(kEndRecordMagic, from);
         at != std::string_view::npos && at + kEndRecordSize <= archive.size();
         at = archive.find(kEndRecordMagic, at + 1)) {
        total += entriesOf(archive, at, tailStart, limit - total);
        if (total > limit) {
            return limit + 1;
        }
    }
    return total;
}

}  // namespace Zava
