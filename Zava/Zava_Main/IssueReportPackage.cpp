#include "Zava/Zava_Main/IssueReportPackage.h"

#include "Zava/Zava_Main/LogZipper.h"
#include "framework/files/AddFileToZip.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "platform/crash/CrashDumpFiles.h"

#include <filesystem>

namespace {

using zuz::modules::CORE;

}  // namespace

std::string packIssueReport(const std::string& logFolder) {
    LogZipper zipper(logFolder);
    const std::string archive = zipper.zipLogs();
    if (archive.empty()) {
        return archive;
    }
    const std::string folder = std::filesystem::path(archive).parent_path().string() + "/";
    const kivplatform::CrashDumpFiles dumps(folder);
    for (const auto& [path, name] : {std::pair{dumps.lastDumpPath(), kivplatform::CrashDumpFiles::LAST_DUMP},
                                     std::pair{dumps.previousDumpPath(), kivplatform::CrashDumpFiles::PREVIOUS_DUMP}}) {
        std::error_code error;
        if (std::filesystem::exists(path, error) && !Zava::addFileToZip(archive, path, name)) {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "Could not add " << name << " to the issue report");
        }
    }
    // libzip writes an archive only when it closes one with entries: with nothing packed, or nowhere to
    // write, there is none, and the report must not name it.
    std::error_code error;
    if (!std::filesystem::is_regular_file(archive, error)) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "No issue report archive was written to " << archive);
        return {};
    }
    return archive;
}

std::string issueReportNotPacked(const std::string& logFolder) {
    return "No log archive is attached: none could be written in " + logFolder + ".";
}
