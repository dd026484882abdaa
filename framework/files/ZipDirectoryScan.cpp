#include "framework/files/ZipDirectoryScan.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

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
constexpr std::string_view kLocalHeaderMagic("PK\3\4", 4);
constexpr std::size_t kLocalHeaderSize = 30;
/// A 32-bit size or offset of this value is found in the entry's zip64 extra field.
constexpr std::uint64_t kInZip64 = 0xFFFFFFFF;
constexpr std::uint64_t kZip64ExtraId = 0x0001;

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
    /// `window`: the least read from the file, kept for the reads that follow.
    explicit FileBytes(const std::string& path, std::size_t window = 64 * 1024)
        : mFile(path, std::ios::binary), mWindowSize(window) {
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
            const auto length =
                static_cast<std::size_t>(std::min<std::uint64_t>(std::max(count, mWindowSize), mSize - at));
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
    std::size_t mWindowSize;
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

/// A directory as an end record places it.
struct Directory {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t declared = 0;
    /// Found through a zip64 end record: libzip sets up as many entries as it declares.
    bool zip64 = false;
};

/// The directory of the zip64 end record at `at`, found through the locator at `locator` before the end
/// record at `endRecord`.
std::optional<Directory> zip64Directory(ArchiveBytes& archive, std::uint64_t at, std::uint64_t locator,
                                        std::uint64_t endRecord) {
    if (at > locator || locator - at < kZip64EndRecordSize) {
        return std::nullopt;
    }
    const std::string_view record = archive.read(at, kZip64EndRecordSize);
    if (record.size() < kZip64EndRecordSize || record.substr(0, 4) != kZip64EndRecordMagic) {
        return std::nullopt;
    }
    const std::uint64_t declared = number(record, 32, 8);
    const std::uint64_t size = number(record, 40, 8);
    const std::uint64_t offset = number(record, 48, 8);
    if (number(record, 24, 8) != declared || offset > endRecord || size > endRecord - offset ||
        declared > size / kDirectoryEntrySize) {
        return std::nullopt;
    }
    return Directory{offset, size, declared, true};
}

/// The directory that libzip reads for the end record at `at` of the tail (which starts at `tailStart` of
/// the archive); nothing when it finds the record inconsistent before it reads the directory. A zip64 end
/// record is read through `records`.
std::optional<Directory> directoryOf(ArchiveBytes& records, std::string_view tail, std::uint64_t tailStart,
                                     std::size_t at) {
    const std::uint64_t position = tailStart + at;
    if (at >= kLocatorSize && tail.substr(at - kLocatorSize, 4) == kLocatorMagic) {
        return zip64Directory(records, number(tail, at - kLocatorSize + 8, 8), position - kLocatorSize, position);
    }
    const std::uint64_t declared = number(tail, at + 10, 2);
    const std::uint64_t size = number(tail, at + 12, 4);
    const std::uint64_t offset = number(tail, at + 16, 4);
    const std::uint64_t comment = number(tail, at + 20, 2);
    if (number(tail, at + 4, 4) != 0 || number(tail, at + 8, 2) != declared || offset + size > position ||
        comment > tail.size() - at - kEndRecordSize) {
        return std::nullopt;
    }
    return Directory{offset, size, declared, false};
}

/// Calls `visit` with the directory of every end record libzip tries, until it returns false. The zip64
/// end records are read through `records`, so that a file's directories are still read in large pieces
/// when thousands of end records lead to them.
template <typename Visit>
void visitDirectories(ArchiveBytes& archive, ArchiveBytes& records, Visit visit) {
    const std::uint64_t size = archive.size();
    if (size < kEndRecordSize) {
        return;
    }
    const std::uint64_t tailStart = size > kSearchedTail ? size - kSearchedTail : 0;
    // Kept apart from what the walks over directories read.
    const std::string tail(archive.read(tailStart, static_cast<std::size_t>(size - tailStart)));
    if (tail.size() != size - tailStart) {
        return;  // unreadable: libzip will not open it either
    }
    // In a full tail libzip leaves room for a zip64 locator before the first end record it takes.
    const std::size_t from = tail.size() == kSearchedTail ? kLocatorSize : 0;
    for (std::size_t at = tail.find(kEndRecordMagic, from);
         at != std::string::npos && at + kEndRecordSize <= tail.size(); at = tail.find(kEndRecordMagic, at + 1)) {
        const std::optional<Directory> directory = directoryOf(records, tail, tailStart, at);
        if (!visit(directory)) {
            return;
        }
    }
}

/// The bytes of one entry in the archive: its local header and its data.
struct EntrySpan {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
};

std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

/// Takes the sizes and the offset that a directory entry leaves to its zip64 extra field from that field,
/// in the order the format gives them.
void readZip64Extra(std::string_view extra, std::uint64_t& uncompressed, std::uint64_t& compressed,
                    std::uint64_t& offset) {
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const std::uint64_t id = number(extra, at, 2);
        const std::size_t length = static_cast<std::size_t>(number(extra, at + 2, 2));
        if (length > extra.size() - at - 4) {
            return;
        }
        if (id == kZip64ExtraId) {
            std::size_t field = at + 4;
            const std::size_t end = field + length;
            for (std::uint64_t* value : {&uncompressed, &compressed, &offset}) {
                if (*value != kInZip64) {
                    continue;
                }
                if (field + 8 > end) {
                    return;
                }
                *value = number(extra, field, 8);
                field += 8;
            }
            return;
        }
        at += 4 + length;
    }
}

/// The local header at `offset` as libzip takes it when it opens the entry: it reads the name and extra
/// field lengths at +26 and +28 whatever lies there, and its data starts after them.
struct LocalHeader {
    /// The signature of a local header is there.
    bool present = false;
    /// The header's length; nothing when the archive ends before its lengths (libzip cannot open the entry).
    std::optional<std::uint64_t> length;
};

LocalHeader localHeaderAt(ArchiveBytes& archive, std::uint64_t offset) {
    const std::string_view header = archive.read(offset, kLocalHeaderSize);
    if (header.size() < kLocalHeaderSize) {
        return {};
    }
    return {header.substr(0, 4) == kLocalHeaderMagic, kLocalHeaderSize + number(header, 26, 2) + number(header, 28, 2)};
}

/// One directory as libzip reads it: entry after entry until its bytes are used up, one is broken (which
/// is set up too), or `most` are read.
struct DirectoryWalk {
    std::uint64_t walked = 0;
    /// The span of every whole entry.
    std::vector<EntrySpan> spans;
    /// An entry's offset holds no local header.
    bool headerMissing = false;
};

/// The local headers are read through `headers`, so that a file's directory is still read in large pieces.
DirectoryWalk walkDirectory(ArchiveBytes& archive, ArchiveBytes& headers, const Directory& directory,
                            std::uint64_t most) {
    DirectoryWalk walk;
    std::uint64_t left = directory.size;
    std::uint64_t at = directory.offset;
    while (left > 0 && walk.walked < most) {
        ++walk.walked;
        if (left < kDirectoryEntrySize) {
            break;
        }
        const std::string_view entry = archive.read(at, kDirectoryEntrySize);
        if (entry.size() < kDirectoryEntrySize || entry.substr(0, 4) != kDirectoryEntryMagic) {
            break;
        }
        const std::uint64_t nameLength = number(entry, 28, 2);
        const std::uint64_t extraLength = number(entry, 30, 2);
        const std::uint64_t length = kDirectoryEntrySize + nameLength + extraLength + number(entry, 32, 2);
        if (length > left) {
            break;
        }
        std::uint64_t compressed = number(entry, 20, 4);
        std::uint64_t uncompressed = number(entry, 24, 4);
        std::uint64_t offset = number(entry, 42, 4);
        if (compressed == kInZip64 || uncompressed == kInZip64 || offset == kInZip64) {
            readZip64Extra(archive.read(at + kDirectoryEntrySize + nameLength, static_cast<std::size_t>(extraLength)),
                           uncompressed, compressed, offset);
        }
        const LocalHeader header = localHeaderAt(headers, offset);
        walk.headerMissing = walk.headerMissing || !header.present;
        if (header.length) {
            const std::uint64_t data = saturatingSum(offset, *header.length);
            walk.spans.push_back(EntrySpan{offset, saturatingSum(data, compressed)});
        }
        at += length;
        left -= length;
    }
    return walk;
}

/// The entries libzip sets up for a directory of which it read `walked` entries: as many as a zip64
/// end record declares; for an end record of the older form, room for what it declares, and for
/// 65536 more each time it meets one beyond.
std::uint64_t entriesSetUp(const Directory& directory, std::uint64_t walked) {
    const std::uint64_t declared = directory.declared;
    if (directory.zip64) {
        return declared;
    }
    const std::uint64_t slots =
        walked > declared ? declared + (walked - declared + kGrowth - 1) / kGrowth * kGrowth : declared;
    return std::max(slots, walked);
}

/// Whether two of the spans share a byte, or one starts inside another.
bool anyOverlap(std::vector<EntrySpan> spans) {
    std::sort(spans.begin(), spans.end(), [](const EntrySpan& a, const EntrySpan& b) { return a.from < b.from; });
    std::uint64_t end = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (i > 0 && spans[i].from < end) {
            return true;
        }
        end = std::max(end, spans[i].to);
    }
    return false;
}

ZipDirectoryScan scan(ArchiveBytes& archive, ArchiveBytes& records, ArchiveBytes& headers, std::uint64_t limit) {
    ZipDirectoryScan found;
    // One budget for every directory: an archive whose end records lead to more entries than the limit
    // in all is refused by its count, so that no more need be read.
    visitDirectories(archive, records, [&](const std::optional<Directory>& directory) {
        if (!directory) {
            return true;
        }
        const std::uint64_t budget = limit - found.entries;
        if (directory->zip64 && directory->declared > budget) {
            found.entries = saturatingSum(found.entries, directory->declared);
            return false;
        }
        // libzip reads no more entries than a zip64 end record declares.
        const DirectoryWalk walk = walkDirectory(archive, headers, *directory,
                                                 directory->zip64 ? directory->declared : saturatingSum(budget, 1));
        found.entries = saturatingSum(found.entries, entriesSetUp(*directory, walk.walked));
        found.overlap = found.overlap || anyOverlap(walk.spans);
        found.headerMissing = found.headerMissing || walk.headerMissing;
        return found.entries <= limit;
    });
    found.entries = std::min(found.entries, saturatingSum(limit, 1));
    return found;
}

}  // namespace

ZipDirectoryScan scanZipDirectories(std::string_view archive, std::uint64_t limit) {
    MemoryBytes bytes(archive);
    return scan(bytes, bytes, bytes, limit);
}

std::optional<ZipDirectoryScan> scanZipFileDirectories(const std::string& path, std::uint64_t limit) {
    FileBytes bytes(path);
    // Zip64 end records and local headers lie anywhere in the file: windows of the size of a few of them.
    FileBytes records(path, 4 * 1024);
    FileBytes headers(path, 4 * 1024);
    if (!bytes.isOpen() || !records.isOpen() || !headers.isOpen()) {
        return std::nullopt;
    }
    return scan(bytes, records, headers, limit);
}

}  // namespace Zava
