#include "framework/files/Archive.h"

#include "framework/files/ArchiveExtractor.h"
#include "framework/files/SafePath.h"

#include <zip.h>

#include <memory>
#include <optional>

namespace Zava {
namespace {

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

/// Opens an archive held in memory for reading; nullptr with libzip's error code otherwise.
zip_t* openBuffer(std::string_view bytes, int& status) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* opened = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!opened && source) {
        zip_source_free(source);  // the archive owns its source only once it is open
    }
    status = opened ? 0 : zip_error_code_zip(&error);
    zip_error_fini(&error);
    return opened;
}

ExtractionResult extractAndClose(zip_t* archive, const std::string& destination, const ExtractOptions& options) {
    ExtractionResult result = ArchiveExtractor(archive, destination, options).run();
    if (result.status != EXTRACT_OK) {
        zip_discard(archive);
        return result;
    }
    result.status = zip_close(archive);
    if (result.status != 0) {
        zip_discard(archive);
    }
    return result;
}

}  // namespace

ExtractionResult ExtractArchive(const std::string& archivePath, const std::string& destination, bool overwrite,
                                const ArchiveLimits& limits) {
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), 0, &error);
    if (!archive) {
        ExtractionResult result;
        result.status = error;
        return result;
    }
    ExtractOptions options;
    options.overwrite = overwrite;
    options.limits = limits;
    return extractAndClose(archive, destination, options);
}

std::int32_t ExtractArchiveStatus(const std::string& archivePath, const std::string& destination, bool overwrite,
                                  const ArchiveLimits& limits) {
    return ExtractArchive(archivePath, destination, overwrite, limits).status;
}

ExtractionResult ExtractArchiveBuffer(std::string_view archive, const std::string& destination,
                                      const ExtractOptions& options) {
    int status = 0;
    zip_t* opened = openBuffer(archive, status);
    if (!opened) {
        ExtractionResult result;
        result.status = status;
        return result;
    }
    return extractAndClose(opened, destination, options);
}

std::int32_t ReadArchiveEntry(std::string_view archive, const std::string& name, std::uint64_t maxSize,
                              std::string& content) {
    content.clear();
    int status = 0;
    const std::unique_ptr<zip_t, ZipDiscard> opened(openBuffer(archive, status));
    if (!opened) {
        return status;
    }
    // The last entry of that name wins, as it does when an archive is extracted with overwriting.
    std::optional<zip_uint64_t> found;
    const zip_int64_t count = zip_get_num_entries(opened.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entryName = zip_get_name(opened.get(), static_cast<zip_uint64_t>(i), 0);
        if (entryName == nullptr || std::string_view(entryName).ends_with('/')) {
            continue;
        }
        const auto parts = SplitSafeName(entryName);
        if (parts && JoinNameParts(*parts) == name) {
            found = static_cast<zip_uint64_t>(i);
        }
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (!found || zip_stat_index(opened.get(), *found, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > maxSize) {
        return EXTRACT_OK;
    }
    const std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(opened.get(), *found, 0));
    if (!file) {
        return EXTRACT_OK;
    }
    std::string bytes(static_cast<std::size_t>(st.size), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const zip_int64_t read = zip_fread(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (read <= 0) {
            return EXTRACT_OK;  // fewer bytes than declared, or unreadable
        }
        filled += static_cast<std::size_t>(read);
    }
    char extra = 0;
    // More bytes than declared (a lying header) is no usable entry either.
    if (zip_fread(file.get(), &extra, 1) == 0) {
        content = std::move(bytes);
    }
    return EXTRACT_OK;
}

}  // namespace Zava
