#include "framework/files/Archive.h"

#include "framework/files/FileSystemUtils.h"
#include "framework/files/SafePath.h"
#include "framework/files/TempFile.h"
#include "framework/logger/Logger.h"

#include <memory>
#include <sys/stat.h>
#include <zip.h>

namespace Zava {
namespace {

const zuz::ModuleId kUtil = zuz::moduleId("UTIL");
constexpr std::size_t kChunkSize = 64 * 1024;

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

bool isLinkEntry(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) {
        return false;
    }
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

/// The first free "base(n)ext" beside an existing file; only the last name component is numbered.
std::string freeName(const std::string& path) {
    const auto separator = path.rfind('/');
    const auto dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    const std::string base = hasExtension ? path.substr(0, dot) : path;
    const std::string extension = hasExtension ? path.substr(dot) : std::string();
    for (int n = 1;; ++n) {
        std::string candidate = base + "(" + std::to_string(n) + ")" + extension;
        if (!FileExists(candidate)) {
            return candidate;
        }
    }
}

/// Checks an entry before anything is written for it; logs and answers false when it is refused.
bool acceptEntry(zip_t* archive, zip_uint64_t index, const zip_stat_t& st, const std::string& destination,
                 const ArchiveLimits& limits, std::string& outputPath) {
    std::string why;
    const auto joined = SafeJoin(destination, st.name, &why);
    if (!joined) {
        ZUZ_LOG(zuz::LOG_ERROR, kUtil, "Wx ExtractArchive: Refused zip entry (" << why << "): " << st.name);
        return false;
    }
    if (isLinkEntry(archive, index)) {
        ZUZ_LOG(zuz::LOG_ERROR, kUtil, "Wx ExtractArchive: Refused zip entry (link): " << st.name);
        return false;
    }
    if ((st.valid & ZIP_STAT_SIZE) && st.size > limits.maxEntrySize) {
        ZUZ_LOG(zuz::LOG_ERROR, kUtil,
                "Wx ExtractArchive: Refused zip entry (" << st.size << " bytes is too large): " << st.name);
        return false;
    }
    outputPath = joined->string();
    return true;
}

}  // namespace

ExtractionResult ExtractArchive(const std::string& archivePath, const std::string& destination, bool overwrite,
                                const ArchiveLimits& limits) {
    ExtractionResult result;
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), 0, &error);
    if (!archive) {
        result.status = error;
        return result;
    }
    auto fail = [&](std::int32_t status) {
        zip_discard(archive);
        result.status = status;
        return result;
    };

    std::vector<char> buffer(kChunkSize);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            continue;
        }
        const std::string name = st.name;
        std::string outputPath;
        if (!acceptEntry(archive, index, st, destination, limits, outputPath)) {
            return fail(EXTRACT_ENTRY_REFUSED);
        }

        const bool folderEntry = name.ends_with('/');
        const std::string folder = folderEntry ? outputPath : outputPath.substr(0, outputPath.rfind('/'));
        if (!CreateDir(folder)) {
            return fail(EXTRACT_ENTRY_WRITE_ERROR);
        }
        if (folderEntry) {
            result.paths.push_back(outputPath);
            continue;
        }

        const std::unique_ptr<zip_file_t, ZipFileCloser> entry(zip_fopen_index(archive, index, 0));
        if (!entry) {
            ZUZ_LOG(zuz::LOG_ERROR, kUtil, "Wx ExtractArchive: Error opening zip file: " << name);
            return fail(EXTRACT_ENTRY_OPEN_ERROR);
        }
        if (!overwrite && FileExists(outputPath)) {
            outputPath = freeName(outputPath);
        }
        TempFile out(outputPath);
        if (!out.isOpen()) {
            ZUZ_LOG(zuz::LOG_ERROR, kUtil, "Wx ExtractArchive: Error writing file: " << outputPath);
            return fail(EXTRACT_ENTRY_WRITE_ERROR);
        }
        std::uint64_t total = 0;
        while (true) {
            const zip_int64_t read = zip_fread(entry.get(), buffer.data(), buffer.size());
            if (read < 0) {
                ZUZ_LOG(zuz::LOG_ERROR, kUtil, "Wx ExtractArchive: Error reading zip file: " << name);
                return fail(EXTRACT_ENTRY_READ_ERROR);
            }
            if (read == 0) {
                break;
            }
            total += static_cast<std::uint64_t>(read);
            // The declared size may lie; the limit holds for what actually comes out.
            if (total > limits.maxEntrySize) {
                ZUZ_LOG(zuz::LOG_ERROR, kUtil, "Wx ExtractArchive: Refused zip entry (too large): " << name);
                return fail(EXTRACT_ENTRY_REFUSED);
            }
            if (!out.write(buffer.data(), static_cast<std::size_t>(read))) {
                ZUZ_LOG(zuz::LOG_ERROR, kUtil, "Wx ExtractArchive: Error writing file: " << outputPath);
                return fail(EXTRACT_ENTRY_WRITE_ERROR);
            }
        }
        if (!out.commit()) {
            ZUZ_LOG(zuz::LOG_ERROR, kUtil, "Wx ExtractArchive: Error writing file: " << outputPath);
            return fail(EXTRACT_ENTRY_WRITE_ERROR);
        }
        result.paths.push_back(outputPath);
    }
    result.status = zip_close(archive);
    if (result.status != 0) {
        zip_discard(archive);
    }
    return result;
}

std::int32_t ExtractArchiveStatus(const std::string& archivePath, const std::string& destination, bool overwrite,
                                  const ArchiveLimits& limits) {
    return ExtractArchive(archivePath, destination, overwrite, limits).status;
}

}  // namespace Zava
