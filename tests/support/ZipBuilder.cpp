#include "tests/support/ZipBuilder.h"

#include <stdexcept>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

namespace kivtest {

ZipBuilder& ZipBuilder::add(std::string name, std::string content) {
    mEntries.push_back({std::move(name), std::move(content), false, false});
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

void ZipBuilder::write(const std::string& path) const {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        throw std::runtime_error("zip_open failed");
    }
    for (const Entry& entry : mEntries) {
        zip_int64_t index = -1;
        if (entry.folder) {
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
