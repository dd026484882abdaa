#include "framework/files/ZipArchive.h"

#include "framework/files/ArchiveExtractor.h"
#include "framework/files/SafePath.h"
#include "framework/files/ZipDirectoryScan.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace Zava {
namespace {

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

void logTooManyEntries(std::uint64_t maxEntries) {
    ZUZ_LOG(
        zuz::LOG_ERROR, zuz::modules::UTIL,
        "Wx ExtractArchive: Refused archive (its directory holds more than the limit of " << maxEntries << " entries)");
}

void logOverlappingEntries() {
    ZUZ_LOG(zuz::LOG_ERROR, zuz::modules::UTIL,
            "Wx ExtractArchive: Refused archive (two of its entries share bytes: one lies in the other's data)");
}

std::uint64_t fileSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace

ZipArchive ZipArchive::openFile(const std::string& path, std::uint64_t maxEntries) {
    // A file that cannot be read is left to libzip, whose error the caller is given.
    if (const auto entries = zipFileEntriesReadOnOpening(path, maxEntries); entries && *entries > maxEntries) {
        logTooManyEntries(maxEntries);
        return ZipArchive(nullptr, EXTRACT_TOO_MANY_ENTRIES);
    }
    if (zipFileEntriesOverlap(path, maxEntries)) {
        logOverlappingEntries();
        return ZipArchive(nullptr, EXTRACT_OVERLAPPING_ENTRIES);
    }
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), 0, &error);
    return ZipArchive(archive, archive ? 0 : error, archive ? fileSize(path) : 0);
}

ZipArchive ZipArchive::openMemory(std::string_view bytes, std::uint64_t maxEntries) {
    if (zipEntriesReadOnOpening(bytes, maxEntries) > maxEntries) {
        logTooManyEntries(maxEntries);
        return ZipArchive(nullptr, EXTRACT_TOO_MANY_ENTRIES);
    }
    if (zipEntriesOverlap(bytes, maxEntries)) {
        logOverlappingEntries();
        return ZipArchive(nullptr, EXTRACT_OVERLAPPING_ENTRIES);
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

std::string ZipArchive::readEntry(const std::string& name, std::uint64_t maxSize) const {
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
    zip_stat_t st;
    zip_stat_init(&st);
    if (!found || zip_stat_index(archive, *found, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > maxSize) {
        return {};
    }
    const std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, *found, 0));
    if (!file) {
        return {};
    }
    std::string content(static_cast<std::size_t>(st.size), '\0');
    std::size_t filled = 0;
    while (filled < content.size()) {
        const zip_int64_t read = zip_fread(file.get(), content.data() + filled, content.size() - filled);
        if (read <= 0) {
            return {};  // fewer bytes than declared, or unreadable
        }
        filled += static_cast<std::size_t>(read);
    }
    char extra = 0;
    // More bytes than declared (a lying header) is no usable entry either.
    return zip_fread(file.get(), &extra, 1) == 0 ? content : std::string();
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
