/*
 * Packs up to six log files into one archive with libzip. zipLogs removes the old archive, has
 * addLogFile register each log that opens, and gathers failures in the errors stream. Any text in
 * that stream costs the whole archive, while a log that does not open is merely skipped.
 */
#include "Zava/Zava_Main/LogZipper.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <zip.h>

#include <cstdio>
#include <fstream>

namespace {

using zuz::modules::CORE;

std::string logFileName(const std::string& suffix) {
    return "Kiv-" + suffix + ".log";
}

std::string withSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

}  // namespace

// logFolder must stay declared before zipPath in the class, because members are initialised in
// that order and zipPath reads it. Folder "logs" alone gives "logs/report.zip".
LogZipper::LogZipper(std::string folder, const std::string& archiveFolder)
    : logFolder(withSeparator(std::move(folder))),
      zipPath((archiveFolder.empty() ? logFolder : withSeparator(archiveFolder)) + "report.zip") {}

std::string LogZipper::zipLogs() {
    // Text left from an earlier call would make this one count as failed.
    errors.str({});
    ZUZ_LOG(zuz::LOG_DEBG, CORE,
            "Zipping current log files " << logFolder << "Kiv-XXX.log\n    to " << zipPath);
    std::remove(zipPath.c_str());

    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Zip could not open file " << zipPath << ", error: " << error);
        ZUZ_LOG(zuz::LOG_INFO, CORE, "Log zipping ended.");
        return {};
    }
    for (const char* suffix : {"0", "1", "2", "prev.0", "prev.1", "prev.2"}) {
        addLogFile(archive, suffix);
    }
    // libzip reads the added files only here, so a read error can surface this late. A failed
    // close leaves the handle open, and zip_discard frees it.
    if (zip_close(archive) != 0) {
        errors << "zip_close failed: Zip error " << zip_strerror(archive);
        zip_discard(archive);
    }

    const std::string failure = errors.str();
    if (!failure.empty()) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, failure);
        // A half-built archive must not be taken for the report's.
        std::remove(zipPath.c_str());
    }
    ZUZ_LOG(zuz::LOG_INFO, CORE, "Log zipping ended.");
    return failure.empty() ? zipPath : std::string();
}

void LogZipper::addLogFile(zip* archive, const std::string& suffix) {
    const std::string name = logFileName(suffix);
    const std::string source = logFolder + name;
    ZUZ_LOG(zuz::LOG_DEBG, CORE, "Trying to add file " << source);
    if (!std::ifstream(source)) {
        ZUZ_LOG(zuz::LOG_DEBG, CORE, "File can not be opened");
        return;
    }
    zip_source_t* data = zip_source_file(archive, source.c_str(), 0, -1);
    // Only a successful zip_file_add takes over data; after a failure it is still ours to free,
    // and freeing null does nothing.
    if (data == nullptr || zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(data);
        errors << "Error while adding file " << name << " to zip " << zipPath << ": " << zip_strerror(archive) << '\n';
        return;
    }
    ZUZ_LOG(zuz::LOG_DEBG, CORE, "File added");
}
