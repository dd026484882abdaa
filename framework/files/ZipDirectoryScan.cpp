#include "framework/files/ZipDirectoryScan.h"

#include <algorithm>
#include <fstream>
#include <string>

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

/// The bytes of an archive, in memory or in a file, read where the scan looks.
class ArchiveBytes {
public:
    virtual ~ArchiveBytes() = default;
    virtual std::uint64_t size() const = 0;
    /// Up to `count` bytes from `at`, fewer only where the archive ends (or a file cannot be
    /// read); valid until the next read.
    virtual std::string_view read(std::uint64_t at, std::size_t count) = 0;
};

class MemoryBytes final : public ArchiveBytes {
public:
    explicit MemoryBytes(std::string_view bytes) : mBytes(bytes) {}
    std::uint64_t size() const override { return mBytes.size(); }
    std::string_view read(std::uint64_t at, std::size_t count) override {
        return at >= mBytes.size() ? std::string_view() : mBytes.substr(static_cast<std::size_t>(at), count);
    }

private:
    std::string_view mBytes;
};

/// A file read through a window, so that walking a directory entry by entry reads it in large pieces.
class FileBytes final : public ArchiveBytes {
public:
    explicit FileBytes(const std::string& path) : mFile(path, std::ios::binary) {
        if (mFile && mFile.seekg(0, std::ios::end)) {
            const std::streamoff end = mFile.tellg();
            mSize = end > 0 ? static_cast<std::uint64_t>(end) : 0;
        }
        mOpen = static_cast<bool>(mFile);
    }
    bool isOpen() const { return mOpen; }
    std::uint64_t size() const override { return mSize; }
    std::string_view read(std::uint64_t at, std::size_t count) override {
        if (at >= mSize) {
            return {};
        }
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, mSize - at));
        if (at < mWindowStart || at + count > mWindowStart + mWindow.size()) {
            constexpr std::size_t kWindow = 64 * 1024;
            const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(std::max(count, kWindow), mSize - at));
            mWindow.resize(length);
            mWindowStart = at;
            mFile.clear();
            if (!mFile.seekg(static_cast<std::streamoff>(at)) ||
                !mFile.read(mWindow.data(), static_cast<std::streamsize>(length))) {
                mWindow.clear();
                return {};
            }
        }
        return std::string_view(mWindow).substr(static_cast<std::size_t>(at - mWindowStart), count);
    }

private:
    std::ifstream mFile;
    bool mOpen = false;
    std::uint64_t mSize = 0;
    std::string mWindow;
    std::uint64_t mWindowStart = 0;
};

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
std::uint64_t walkDirectory(ArchiveBytes& archive, std::uint64_t offset, std::uint64_t size, std::uint64_t limit) {
    std::uint64_t count = 0;
    std::uint64_t left = size;
    std::uint64_t at = offset;
    while (left > 0 && count <= limit) {
        ++count;
        if (left < kDirectoryEntrySize) {
            break;
        }
        const std::string_view entry = archive.read(at, kDirectoryEntrySize);
        if (entry.size() < kDirectoryEntrySize || entry.substr(0, 4) != kDirectoryEntryMagic) {
            break;
        }
        const std::uint64_t length =
            kDirectoryEntrySize + number(entry, 28, 2) + number(entry, 30, 2) + number(entry, 32, 2);
        if (length > left) {
            break;
        }
        at += length;
        left -= length;
    }
    return count;
}

/// A zip64 end record at `at`, found through the locator at `locator` before the end record at `endRecord`.
std::uint64_t zip64Entries(ArchiveBytes& archive, std::uint64_t at, std::uint64_t locator, std::uint64_t endRecord) {
    if (at > locator || locator - at < kZip64EndRecordSize) {
        return 0;
    }
    const std::string_view record = archive.read(at, kZip64EndRecordSize);
    if (record.size() < kZip64EndRecordSize || record.substr(0, 4) != kZip64EndRecordMagic) {
        return 0;
    }
    const std::uint64_t declared = number(record, 32, 8);
    const std::uint64_t size = number(record, 40, 8);
    const std::uint64_t offset = number(record, 48, 8);
    if (number(record, 24, 8) != declared || offset > endRecord || size > endRecord - offset ||
        declared > size / kDirectoryEntrySize) {
        return 0;
    }
    // Set up as declared, and never read beyond.
    return declared;
}

/// What libzip sets up for the end record at `at` of the tail (which starts at `tailStart` of the
/// archive): nothing when it finds the record inconsistent before it reads the directory.
std::uint64_t entriesOf(ArchiveBytes& archive, std::string_view tail, std::uint64_t tailStart, std::size_t at,
                        std::uint64_t limit) {
    const std::uint64_t position = tailStart + at;
    if (at >= kLocatorSize && tail.substr(at - kLocatorSize, 4) == kLocatorMagic) {
        return zip64Entries(archive, number(tail, at - kLocatorSize + 8, 8), position - kLocatorSize, position);
    }
    const std::uint64_t declared = number(tail, at + 10, 2);
    const std::uint64_t size = number(tail, at + 12, 4);
    const std::uint64_t offset = number(tail, at + 16, 4);
    const std::uint64_t comment = number(tail, at + 20, 2);
    if (number(tail, at + 4, 4) != 0 || number(tail, at + 8, 2) != declared || offset + size > position ||
        comment > tail.size() - at - kEndRecordSize) {
        return 0;
    }
    const std::uint64_t walked = walkDirectory(archive, offset, size, limit);
    const std::uint64_t slots =
        walked > declared ? declared + (walked - declared + kGrowth - 1) / kGrowth * kGrowth : declared;
    return std::max(slots, walked);
}

std::uint64_t entriesReadOnOpening(ArchiveBytes& archive, std::uint64_t limit) {
    const std::uint64_t size = archive.size();
    if (size < kEndRecordSize) {
        return 0;
    }
    const std::uint64_t tailStart = size > kSearchedTail ? size - kSearchedTail : 0;
    // Kept apart from what the walks over directories read.
    const std::string tail(archive.read(tailStart, static_cast<std::size_t>(size - tailStart)));
    if (tail.size() != size - tailStart) {
        return 0;  // unreadable: libzip will not open it either
    }
    // In a full tail libzip leaves room for a zip64 locator before the first end record it takes.
    const std::size_t from = tail.size() == kSearchedTail ? kLocatorSize : 0;
    std::uint64_t total = 0;
    for (std::size_t at = tail.find(kEndRecordMagic, from);
         at != std::string::npos && at + kEndRecordSize <= tail.size(); at = tail.find(kEndRecordMagic, at + 1)) {
        total += entriesOf(archive, tail, tailStart, at, limit - total);
        if (total > limit) {
            return limit + 1;
        }
    }
    return total;
}

}  // namespace

std::uint64_t zipEntriesReadOnOpening(std::string_view archive, std::uint64_t limit) {
    MemoryBytes bytes(archive);
    return entriesReadOnOpening(bytes, limit);
}

std::optional<std::uint64_t> zipFileEntriesReadOnOpening(const std::string& path, std::uint64_t limit) {
    FileBytes bytes(path);
    if (!bytes.isOpen()) {
        return std::nullopt;
    }
    return entriesReadOnOpening(bytes, limit);
}

}  // namespace Zava
