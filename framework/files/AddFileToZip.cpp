/*
 * Adds one file from disk to a zip archive through libzip. The source is only recorded when added
 * and is written when the archive closes, so success is known only after zip_close. Failures are
 * logged and reported as false, and the archive handle is discarded on those paths.
 */
#include "framework/files/AddFileToZip.h"

#include "framework/logger/Logger.h"

#include <zip.h>

#include <sys/stat.h>

namespace Zava {

namespace {

bool fileExists(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

}  // namespace

bool addFileToZip(const std::string& archivePath, const std::string& filePath, const std::string& entryName) {
    if (!fileExists(filePath)) {
        ZUZ_LOG(zuz::LOG_INFO, zuz::MODULE_MAIN, "File " << filePath << " not found, not adding to " << archivePath);
        return false;
    }
    ZUZ_LOG(zuz::LOG_INFO, zuz::MODULE_MAIN, "Adding " << filePath << " to " << archivePath);

    int error = 0;
    // ZIP_CREATE makes a missing archive; an existing one is opened and keeps its entries.
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE, &error);
    if (archive == nullptr || error != 0) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN, "Zip could not open file " << archivePath << ", error: " << error);
        if (archive != nullptr) {
            zip_discard(archive);
        }
        return false;
    }

    const std::string& name = entryName.empty() ? filePath : entryName;
    // Offset 0 and length -1 select the whole file.
    zip_source_t* source = zip_source_file(archive, filePath.c_str(), 0, -1);
    // The archive takes over the source only when zip_file_add succeeds, so the failure path frees
    // it. Without an overwrite flag, an entry name already in the archive fails here.
    if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN,
                "Error while adding file " << filePath << " to zip " << archivePath << ": " << zip_strerror(archive));
        zip_source_free(source);
        zip_discard(archive);
        return false;
    }

    // The file is read only now; a file that cannot be read fails here.
    if (zip_close(archive) != 0) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN, "zip_close failed on " << archivePath);
        // A failed close keeps the handle and leaves the archive on disk unchanged.
        zip_discard(archive);
        return false;
    }
    return true;
}

}  // namespace Zava
