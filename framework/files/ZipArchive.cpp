#include "framework/files/ZipArchive.h"

#include "framework/files/ArchiveExtractor.h"
#include "framework/files/SafePath.h"
#include "framework/files/ZipDirectoryScan.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace Zava {
namespace {

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

/// The status an archive is refused with before libzip opens it (logged), by what the scan of its
/// directories found; 0 when nothing stands in the way.
std::int32_t refusal(const ZipDirectoryScan& scan, std::uint64_t maxEntries) {
    if (scan.entries > maxEntries) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::modules::UTIL,
                "Wx ExtractArchive: Refused archive (its directory holds more than the limit of " << maxEntries
                                                                                                  << " entries)");
        return EXTRACT_TOO_MANY_ENTRIES;
    }
    if (scan.overlap) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::modules::UTIL,
                "Wx ExtractArchive: Refused archive (two of its entries share bytes: one lies in the other's data)");
        return EXTRACT_OVERLAPPING_ENTRIES;
    }
    if (scan.headerMissing) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::modules::UTIL,
                "Wx ExtractArchive: Refused archive (an entry's local header is missing where its directory "
                "places it: the archive is damaged)");
        return ZIP_ER_INCONS;
    }
    return 0;
}

std::uint64_t fileSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace

ZipArchive ZipArchive::openFile(const std::string& path, std::uint64_t maxEntries) {
    // A file that cannot be read is left to libzip, whose error the caller is given.
    if (const auto scan = scanZipFileDirectories(path, maxEntries)) {
        if (const std::int32_t status = refusal(*scan, maxEntries); status != 0) {
            return ZipArchive(nullptr, status);
        }
    }
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), 0, &error);
    return ZipArchive(archive, archive ? 0 : error, archive ? fileSize(path) : 0);
}

ZipArchive ZipArchive::openMemory(std::string_view bytes, std::uint64_t maxEntries) {
    if (const std::int32_t status = refusal(scanZipDirectories(bytes, maxEntries), maxEntries); status != 0) {
        return ZipArchive(nullptr, status);
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive && source) {
        zip_source_free(source);  // the archive owns its source only once it is open
    }
    const std::int32_t status = archive ? 0 : zip_error_code_zip(&error);
    zip_error_fini(&error);
    return ZipArchive(archive, status, bytes.size());
}

ZipArchive::EntryContent ZipArchive::readEntry(const std::string& name, const ArchiveLimits& limits) const {
    if (!mArchive) {
        return {};
    }
    zip_t* archive = mArchive.get();
    // The last entry of that name wins, as it does when an archive is extracted with overwriting.
    std::optional<zip_uint64_t> found;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entryName = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (entryName == nullptr || std::string_view(entryName).ends_with('/')) {
            continue;
        }
        const auto parts = SplitSafeName(entryName);
        if (parts && JoinNameParts(*parts) == name) {
            found = static_cast<zip_uint64_t>(i);
        }
    }
    if (!found) {
        return {};
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, *found, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        !(st.valid & ZIP_STAT_COMP_SIZE)) {
        return {{}, EXTRACT_ENTRY_READ_ERROR};
    }
    // Bounded as its extraction would be, before anything is inflated: no more is read than it declares.
    if (st.size > limits.maxEntrySize || !limits.withinRatio(st.size, st.comp_size)) {
        return {{}, EXTRACT_ENTRY_REFUSED};
    }
    if (st.size > limits.totalFor(mSize)) {
        return {{}, EXTRACT_ARCHIVE_TOO_LARGE};
    }
    const std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, *found, 0));
    if (!file) {
        return {{}, EXTRACT_ENTRY_OPEN_ERROR};
    }
    std::string content(static_cast<std::size_t>(st.size), '\0');
    std::size_t filled = 0;
    while (filled < content.size()) {
        const zip_int64_t read = zip_fread(file.get(), content.data() + filled, content.size() - filled);
        if (read <= 0) {
            return {{}, EXTRACT_ENTRY_READ_ERROR};  // fewer bytes than declared, or unreadable
        }
        filled += static_cast<std::size_t>(read);
    }
    char extra = 0;
    // More bytes than declared (a lying header) is no usable entry either.
    if (zip_fread(file.get(), &extra, 1) != 0) {
        return {{}, EXTRACT_ENTRY_READ_ERROR};
    }
    return {std::move(content), EXTRACT_OK};
}

ExtractionResult ZipArchive::extract(const std::string& destination, const ExtractOptions& options) {
    if (!mArchive) {
        ExtractionResult result;
        result.status = mStatus;
        return result;
    }
    ExtractionResult result = ArchiveExtractor(mArchive.get(), mSize, destination, options).run();
    if (result.status != EXTRACT_OK) {
        mArchive.reset();
        return result;
    }
    result.status = zip_close(mArchive.get());
    if (result.status == 0) {
        static_cast<void>(mArchive.release());  // closed, and freed by the close
    } else {
        mArchive.reset();
    }
    return result;
}

}  // namespace Zava
