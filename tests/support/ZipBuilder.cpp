/*
 * Queues entries and writes them as a zip archive through libzip, then edits finished archives
 * byte by byte into shapes that libzip would not write. The builder's adding calls only fill a
 * list; libzip is first used in write, which turns each queued entry into a source and lets
 * zip_close do the writing. The editing functions work on an archive's bytes in memory: they find
 * the directory through the end record, then patch its little-endian fields or splice in new
 * records. They depend on an archive without a comment, whose end record is its last 22 bytes, and
 * throw when it is not there.
 */
#include "tests/support/ZipBuilder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

namespace kivtest {
namespace {

// Both sizes cover the fixed part of a record only: a directory entry's name, extra field and
// comment follow its 46 bytes.
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kDirectoryEntrySize = 46;

// Zip numbers are little-endian, so the loop starts at the highest byte: 34 12 reads as 0x1234.
// Reading past the end throws std::out_of_range.
std::uint64_t numberAt(const std::string& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    }
    return value;
}

// Overwrites bytes that exist and never lengthens the string. Bits above `size` bytes are dropped:
// 0x12345 put into 2 bytes leaves 45 23.
void putNumber(std::string& bytes, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.at(at + static_cast<std::size_t>(i)) = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

/// Where directory entry `index` of an archive without a comment starts.
std::size_t directoryEntry(const std::string& archive, std::size_t index) {
    // The length is tested first, as the subtraction would wrap round on a shorter string.
    if (archive.size() < kEndRecordSize || archive.compare(archive.size() - kEndRecordSize, 4, "PK\5\6") != 0) {
        throw std::runtime_error("no end record where an archive without a comment has it");
    }
    // The end record holds the directory's start at +16. Entries vary in length, so later ones are
    // reached by adding up the lengths at +28 (name), +30 (extra field) and +32 (comment): after
    // an entry with a 5-byte name alone, the next starts 51 bytes on. `index` has to be below the
    // number of entries.
    auto at = static_cast<std::size_t>(numberAt(archive, archive.size() - kEndRecordSize + 16, 4));
    for (std::size_t i = 0; i < index; ++i) {
        at += kDirectoryEntrySize + numberAt(archive, at + 28, 2) + numberAt(archive, at + 30, 2) +
              numberAt(archive, at + 32, 2);
    }
    return at;
}

// Discards instead of closing, as these archives are only read from and have nothing to write
// back.
struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

/// An archive in memory whose only entry holds `size` deflated zero bytes, to copy entries from.
std::unique_ptr<zip_t, ZipDiscard> zerosArchive(std::uint64_t size) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* writing = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!writing) {
        // An open that fails does not take over the source, so it is freed here.
        zip_source_free(buffer);
        throw std::runtime_error("cannot make the zeros archive");
    }
    zip_source_keep(buffer);  // read again below, after the close that writes it
    // The source made from this string only points into it, so the string has to stay alive until
    // zip_close has read it.
    const std::string zeros(size, '\0');
    zip_source_t* data = zip_source_buffer(writing, zeros.data(), zeros.size(), 0);
    const zip_int64_t index = data ? zip_file_add(writing, "zeros", data, 0) : -1;
    // zip_file_add owns the source only when it succeeds.
    if (index < 0 && data) {
        zip_source_free(data);
    }
    // The order matters: zip_close runs only when the earlier steps succeeded. It frees the
    // archive on success but leaves it open on failure, hence the discard below.
    if (index < 0 || zip_set_file_compression(writing, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) != 0 ||
        zip_close(writing) != 0) {
        zip_discard(writing);
        // The discard gave back the archive's reference to the buffer; this gives back the one
        // kept above.
        zip_source_free(buffer);
        throw std::runtime_error("cannot write the zeros archive");
    }
    zip_error_init(&error);
    // This open takes over the kept reference, so discarding the returned archive frees the buffer
    // as well.
    std::unique_ptr<zip_t, ZipDiscard> reading(zip_open_from_source(buffer, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!reading) {
        zip_source_free(buffer);
        throw std::runtime_error("cannot read the zeros archive");
    }
    return reading;
}

}  // namespace

ZipBuilder& ZipBuilder::add(std::string name, std::string content) {
    mEntries.push_back({std::move(name), std::move(content), false, false});
    return *this;
}

ZipBuilder& ZipBuilder::addStored(std::string name, std::string content) {
    Entry entry{std::move(name), std::move(content)};
    entry.stored = true;
    mEntries.push_back(std::move(entry));
    return *this;
}

ZipBuilder& ZipBuilder::addFolder(std::string name) {
    mEntries.push_back({std::move(name), {}, true, false});
    return *this;
}

// The target is queued as the entry's content, which is where a zip archive keeps it; write adds
// the attributes that make it a link.
ZipBuilder& ZipBuilder::addLink(std::string name, std::string target) {
    mEntries.push_back({std::move(name), std::move(target), false, true});
    return *this;
}

// A size of 0 equals the default of the `zeros` field, so write then treats the entry as an
// ordinary empty one.
ZipBuilder& ZipBuilder::addZeros(std::string name, std::uint64_t size) {
    mEntries.push_back({std::move(name), {}, false, false, size});
    return *this;
}

void ZipBuilder::write(const std::string& path) const {
    // Opened before the archive that copies from them, so that they outlive its close.
    std::map<std::uint64_t, std::unique_ptr<zip_t, ZipDiscard>> zeros;
    for (const Entry& entry : mEntries) {
        if (entry.zeros > 0 && !zeros.contains(entry.zeros)) {
            zeros.emplace(entry.zeros, zerosArchive(entry.zeros));
        }
    }
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        throw std::runtime_error("zip_open failed");
    }
    for (const Entry& entry : mEntries) {
        zip_int64_t index = -1;
        if (entry.zeros > 0) {
            // Start 0 and length -1 copy the deflated data as it is.
            zip_source_t* source = zip_source_zip(archive, zeros.at(entry.zeros).get(), 0, 0, 0, -1);
            // With ZIP_FL_OVERWRITE a second entry of the same name replaces the first instead of
            // being refused.
            index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE) : -1;
            if (source && index < 0) {
                zip_source_free(source);
            }
        } else if (entry.folder) {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            // The buffer lives until zip_close, which reads it.
            zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
            if (index < 0) {
                zip_source_free(source);
            }
        }
        // All three branches report failure as a negative index. Nothing has reached `path` yet,
        // because libzip writes at zip_close.
        if (index < 0) {
            zip_discard(archive);
            throw std::runtime_error("zip entry refused: " + entry.name);
        }
        if (entry.stored && zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0) {
            zip_discard(archive);
            throw std::runtime_error("zip entry not stored: " + entry.name);
        }
        // The upper 16 bits of the external attributes hold the Unix mode, here 0xA1FF, so the
        // value is 0xA1FF0000. ZIP_OPSYS_UNIX tells readers to take them that way.
        if (entry.link) {
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("zip_close failed");
    }
}

std::string zlibCompress(const std::string& plain) {
    // The bound is the worst case for this length, so the output always has room; compress then
    // sets `size` to the length it used, to which the string is cut.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                 static_cast<uLong>(plain.size())) != Z_OK) {
        throw std::runtime_error("compress failed");
    }
    packed.resize(size);
    return packed;
}

std::string withSharedFirstEntry(const std::string& archive, std::size_t copies) {
    const std::size_t first = directoryEntry(archive, 0);
    const auto nameLength = static_cast<std::size_t>(numberAt(archive, first + 28, 2));
    const std::string name = archive.substr(first + kDirectoryEntrySize, nameLength);
    const std::size_t endRecord = archive.size() - kEndRecordSize;
    std::string bytes = archive.substr(0, endRecord);
    // The copied 46 bytes keep the offset at +42, which is what makes every copy share the first
    // entry's local header. Only the lengths are set anew: for "a.1" the entry has 49 bytes, so
    // the name length becomes 3.
    for (std::size_t i = 1; i <= copies; ++i) {
        std::string entry = archive.substr(first, kDirectoryEntrySize) + name + "." + std::to_string(i);
        putNumber(entry, 28, entry.size() - kDirectoryEntrySize, 2);
        putNumber(entry, 30, 0, 2);  // no extra field
        putNumber(entry, 32, 0, 2);  // no comment
        bytes += entry;
    }
    std::string end = archive.substr(endRecord);
    // The end record counts entries twice, for this disk at +8 and in total at +10. Two entries
    // and three copies make 5 in both.
    const std::uint64_t entries = numberAt(end, 10, 2) + copies;
    putNumber(end, 8, entries, 2);
    putNumber(end, 10, entries, 2);
    // The new entries follow the old directory, so its start at +16 stays right and only its size
    // grows.
    putNumber(end, 12, bytes.size() - numberAt(end, 16, 4), 4);
    return bytes + end;
}

// Only the directory's offset field at +42 changes; the local header itself stays where it was.
std::string withLocalHeaderAt(std::string archive, std::size_t index, std::uint32_t offset) {
    putNumber(archive, directoryEntry(archive, index) + 42, offset, 4);
    return archive;
}

std::string asZip64(const std::string& archive, std::uint64_t declared, std::size_t endRecords) {
    const std::size_t endRecord = archive.size() - kEndRecordSize;
    // Has to run before `endRecord` is used, which wraps round for an archive shorter than an end
    // record.
    directoryEntry(archive, 0);  // checks that the archive ends as ZipBuilder writes it
    const std::uint64_t size = numberAt(archive, endRecord + 12, 4);
    const std::uint64_t offset = numberAt(archive, endRecord + 16, 4);
    std::string zip64(56, '\0');
    zip64.replace(0, 4, "PK\6\6");
    // The record's size field leaves out the signature and itself: 56 - 12 = 44.
    putNumber(zip64, 4, 44, 8);
    putNumber(zip64, 12, 45, 2);
    putNumber(zip64, 14, 45, 2);
    // The declared count goes in twice, for this disk and in total, whatever the directory really
    // holds; its size and offset below stay the true ones.
    putNumber(zip64, 24, declared, 8);
    putNumber(zip64, 32, declared, 8);
    putNumber(zip64, 40, size, 8);
    putNumber(zip64, 48, offset, 8);
    std::string locator(20, '\0');
    locator.replace(0, 4, "PK\6\7");
    // The zip64 record takes the place of the old end record, so its offset is `endRecord`.
    putNumber(locator, 8, endRecord, 8);
    putNumber(locator, 16, 1, 4);
    std::string last(kEndRecordSize, '\0');
    last.replace(0, 4, "PK\5\6");
    // Fields with all bits set send a reader to the zip64 record for the real values.
    putNumber(last, 8, 0xFFFF, 2);
    putNumber(last, 10, 0xFFFF, 2);
    putNumber(last, 12, 0xFFFFFFFF, 4);
    putNumber(last, 16, 0xFFFFFFFF, 4);
    std::string bytes = archive.substr(0, endRecord) + zip64;
    // Each end record comes directly after a locator of its own, since readers look for one in the
    // 20 bytes before it.
    for (std::size_t i = 0; i < endRecords; ++i) {
        bytes += locator + last;
    }
    return bytes;
}

// The result holds `copies` blocks of `room` bytes, then the old local headers and data, the old
// directory with moved offsets, the new entries and the end record. With 2 copies of an entry "a"
// of 10 compressed bytes, local header at 0 and no extra field, `room` is 43, `shift` 86 and
// `data` 86 + 31 = 117.
std::string withHeaderlessEntriesSharingFirst(const std::string& archive, std::size_t copies) {
    const std::size_t endRecord = archive.size() - kEndRecordSize;
    const std::size_t first = directoryEntry(archive, 0);
    const auto nameLength = static_cast<std::size_t>(numberAt(archive, first + 28, 2));
    const std::string name = archive.substr(first + kDirectoryEntrySize, nameLength);
    const std::uint64_t compressed = numberAt(archive, first + 20, 4);
    const std::uint64_t header = numberAt(archive, first + 42, 4);
    const std::uint64_t headerLength = 30 + numberAt(archive, header + 26, 2) + numberAt(archive, header + 28, 2);
    // As much room as an entry of the longest copy's name and the first one's data takes by its directory
    // entry alone, so that spans counted without the lengths at +26 and +28 lie apart.
    const std::size_t room = 30 + nameLength + 1 + std::to_string(copies).size() + compressed;
    const std::size_t shift = copies * room;
    const std::uint64_t data = shift + header + headerLength;
    std::string bytes;
    for (std::size_t i = 0; i < copies; ++i) {
        std::string place(room, '\0');
        // What the two length fields must add up to, so that offset + 30 + lengths is `data`. In
        // the example above, block 0 needs 87 and block 1, at 43, needs 44. The first block lies
        // farthest away, so the limit is met there first.
        const std::uint64_t lengths = data - i * room - 30;
        if (lengths > 2 * 0xFFFF) {
            throw std::runtime_error("too many copies for the lengths of a local header to reach the data");
        }
        // One field holds at most 65535, so the rest goes into the other: 70000 becomes 65535 and
        // 4465.
        putNumber(place, 26, std::min<std::uint64_t>(lengths, 0xFFFF), 2);
        putNumber(place, 28, lengths - std::min<std::uint64_t>(lengths, 0xFFFF), 2);
        bytes += place;
    }
    const auto directory = static_cast<std::size_t>(numberAt(archive, endRecord + 16, 4));
    bytes += archive.substr(0, directory);
    const std::uint64_t entries = numberAt(archive, endRecord + 10, 2);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = directoryEntry(archive, i);
        const std::size_t length = kDirectoryEntrySize + numberAt(archive, at + 28, 2) +
                                   numberAt(archive, at + 30, 2) + numberAt(archive, at + 32, 2);
        std::string entry = archive.substr(at, length);
        // The blocks in front moved every local header by `shift`, so each old entry's offset has
        // to follow.
        putNumber(entry, 42, numberAt(entry, 42, 4) + shift, 4);
        bytes += entry;
    }
    for (std::size_t i = 1; i <= copies; ++i) {
        std::string entry = archive.substr(first, kDirectoryEntrySize) + name + "." + std::to_string(i);
        putNumber(entry, 28, entry.size() - kDirectoryEntrySize, 2);
        putNumber(entry, 30, 0, 2);  // no extra field
        putNumber(entry, 32, 0, 2);  // no comment
        // Copy `i` points at block `i - 1`, whose lengths were worked out for exactly that offset.
        putNumber(entry, 42, (i - 1) * room, 4);
        bytes += entry;
    }
    std::string end = archive.substr(endRecord);
    putNumber(end, 8, entries + copies, 2);
    putNumber(end, 10, entries + copies, 2);
    // `bytes` now ends with the directory, so its size is all that follows its new start at `shift
    // + directory`.
    putNumber(end, 12, bytes.size() - shift - directory, 4);
    putNumber(end, 16, shift + directory, 4);
    return bytes + end;
}

// Overwrites the first signature byte, at the offset the directory gives; the directory entry
// still lists the file as before.
std::string withBrokenLocalHeader(std::string archive, std::size_t index) {
    archive.at(static_cast<std::size_t>(numberAt(archive, directoryEntry(archive, index) + 42, 4))) = 'X';
    return archive;
}

std::int64_t entriesLibzipOpens(const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The source borrows `bytes` without copying them, so the archive is discarded before this
    // function returns.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        zip_source_free(source);
        return -1;
    }
    const std::int64_t entries = zip_get_num_entries(archive, 0);
    zip_discard(archive);
    return entries;
}

}  // namespace kivtest
