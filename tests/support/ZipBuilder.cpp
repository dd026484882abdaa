#include "tests/support/ZipBuilder.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

namespace kivtest {
namespace {

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kDirectoryEntrySize = 46;

std::uint64_t numberAt(const std::string& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    }
    return value;
}

void putNumber(std::string& bytes, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.at(at + static_cast<std::size_t>(i)) = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

/// Where directory entry `index` of an archive without a comment starts.
std::size_t directoryEntry(const std::string& archive, std::size_t index) {
    if (archive.size() < kEndRecordSize || archive.compare(archive.size() - kEndRecordSize, 4, "PK\5\6") != 0) {
        throw std::runtime_error("no end record where an archive without a comment has it");
    }
    auto at = static_cast<std::size_t>(numberAt(archive, archive.size() - kEndRecordSize + 16, 4));
    for (std::size_t i = 0; i < index; ++i) {
        at += kDirectoryEntrySize + numberAt(archive, at + 28, 2) + numberAt(archive, at + 30, 2) +
              numberAt(archive, at + 32, 2);
    }
    return at;
}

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
        zip_source_free(buffer);
        throw std::runtime_error("cannot make the zeros archive");
    }
    zip_source_keep(buffer);  // read again below, after the close that writes it
    const std::string zeros(size, '\0');
    zip_source_t* data = zip_source_buffer(writing, zeros.data(), zeros.size(), 0);
    const zip_int64_t index = data ? zip_file_add(writing, "zeros", data, 0) : -1;
    if (index < 0 && data) {
        zip_source_free(data);
    }
    if (index < 0 || zip_set_file_compression(writing, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) != 0 ||
        zip_close(writing) != 0) {
        zip_discard(writing);
        zip_source_free(buffer);
        throw std::runtime_error("cannot write the zeros archive");
    }
    zip_error_init(&error);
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

ZipBuilder& ZipBuilder::addLink(std::string name, std::string target) {
    mEntries.push_back({std::move(name), std::move(target), false, true});
    return *this;
}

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
        if (index < 0) {
            zip_discard(archive);
            throw std::runtime_error("zip entry refused: " + entry.name);
        }
        if (entry.stored && zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0) {
            zip_discard(archive);
            throw std::runtime_error("zip entry not stored: " + entry.name);
        }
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
    for (std::size_t i = 1; i <= copies; ++i) {
        std::string entry = archive.substr(first, kDirectoryEntrySize) + name + "." + std::to_string(i);
        putNumber(entry, 28, entry.size() - kDirectoryEntrySize, 2);
        putNumber(entry, 30, 0, 2);  // no extra field
        putNumber(entry, 32, 0, 2);  // no comment
        bytes += entry;
    }
    std::string end = archive.substr(endRecord);
    const std::uint64_t entries = numberAt(end, 10, 2) + copies;
    putNumber(end, 8, entries, 2);
    putNumber(end, 10, entries, 2);
    putNumber(end, 12, bytes.size() - numberAt(end, 16, 4), 4);
    return bytes + end;
}

std::string withLocalHeaderAt(std::string archive, std::size_t index, std::uint32_t offset) {
    putNumber(archive, directoryEntry(archive, index) + 42, offset, 4);
    return archive;
}

std::int64_t entriesLibzipOpens(const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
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
