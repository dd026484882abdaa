/*
 * Opens an archive from a path or from memory and extracts it in the same expression, with the
 * entry limit given to the opening as well as to the extraction.
 */
#include "framework/files/Archive.h"

#include "framework/files/ZipArchive.h"

namespace Zava {

ExtractionResult ExtractArchive(const std::string& archivePath, const std::string& destination, bool overwrite,
                                const ArchiveLimits& limits) {
    // place stays unset here, so entries keep their own names and none is inflated.
    ExtractOptions options;
    options.overwrite = overwrite;
    options.limits = limits;
    return ZipArchive::openFile(archivePath, limits.maxEntries).extract(destination, options);
}

std::int32_t ExtractArchiveStatus(const std::string& archivePath, const std::string& destination, bool overwrite,
                                  const ArchiveLimits& limits) {
    // Paths, sizes and writeError are dropped with the result.
    return ExtractArchive(archivePath, destination, overwrite, limits).status;
}

ExtractionResult ExtractArchiveBuffer(std::string_view archive, const std::string& destination,
                                      const ExtractOptions& options) {
    return ZipArchive::openMemory(archive, options.limits.maxEntries).extract(destination, options);
}

}  // namespace Zava
