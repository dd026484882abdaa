/*
 * Builds a zip archive in a libzip memory buffer and returns its bytes. Entries are queued first,
 * closing the archive writes them into the buffer, and the buffer is then opened as a source and
 * read back.
 */
#include "tools/groundsim/lib/ZipArchiveWriter.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace groundsim {

namespace {
struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
}  // namespace

std::string writeZipArchive(const std::vector<std::pair<std::string, std::string>>& files) {
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFreer> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) {
        zip_error_fini(&error);
        throw std::runtime_error("groundsim: cannot create a zip buffer");
    }
    zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        throw std::runtime_error("groundsim: cannot open a zip buffer");
    }
    zip_source_keep(buffer.get());  // the archive's close would free it otherwise
    for (const auto& [name, bytes] : files) {
        // Refers to the caller's bytes without copying them, so `files` must stay unchanged until
        // zip_close has read them.
        zip_source_t* entry = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index =
            entry == nullptr ? -1 : zip_file_add(archive, name.c_str(), entry, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A failed add leaves the source with this function; freeing null does nothing, which
            // covers a source that was never created.
            zip_source_free(entry);
            zip_discard(archive);
            throw std::runtime_error("groundsim: cannot add " + name);
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) {
        // A failed close leaves the archive open, so it still has to be released.
        zip_discard(archive);
        throw std::runtime_error("groundsim: cannot write the archive");
    }
    zip_stat_t stat;
    // The extra reference kept above is what leaves the buffer usable here, after the archive is
    // gone.
    if (zip_source_stat(buffer.get(), &stat) != 0 || zip_source_open(buffer.get()) != 0) {
        throw std::runtime_error("groundsim: cannot read the archive back");
    }
    std::string bytes(stat.size, '\0');
    const zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), bytes.size());
    zip_source_close(buffer.get());
    if (read != static_cast<zip_int64_t>(bytes.size())) {
        throw std::runtime_error("groundsim: short archive");
    }
    return bytes;
}

}  // namespace groundsim
