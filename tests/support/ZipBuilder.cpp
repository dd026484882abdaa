#include "tests/support/ZipBuilder.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

namespace kivtest {
namespace {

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

}  // namespace kivtest
