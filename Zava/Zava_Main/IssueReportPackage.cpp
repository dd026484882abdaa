/*
 * Packs the logs and any crash dumps into one archive for an issue report, working through the
 * fallback folders until one attempt is accepted. The result is the archive's path, or an empty
 * string when there is no archive to attach.
 */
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

std::string packIssueReport(const std::string& logFolder, const zuz::FallbackFolders& places) {
    std::string packed;
    // The first callback returns true to accept a folder and false to refuse it; the second
    // reports refusals. The path leaves through packed, which is set only once the archive is
    // known to exist as a file.
    places.write(
        [&](const std::filesystem::path& folder) {
            LogZipper zipper(logFolder, folder.string());
            const std::string archive = zipper.zipLogs();
            if (archive.empty()) {
                return false;
            }
            const kivplatform::CrashDumpFiles dumps(zipper.getLogFolder());
            bool anyDump = false;
            for (const auto& [path, name] :
                 {std::pair{dumps.lastDumpPath(), kivplatform::CrashDumpFiles::LAST_DUMP},
                  std::pair{dumps.previousDumpPath(), kivplatform::CrashDumpFiles::PREVIOUS_DUMP}}) {
                std::error_code error;
                if (std::filesystem::exists(path, error)) {
                    // Set before the dump is added, so a dump that could not be added still counts
                    // as something that should have been packed.
                    anyDump = true;
                    if (!Zava::addFileToZip(archive, path, name)) {
                        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Could not add " << name << " to the issue report");
                    }
                }
            }
            // libzip writes an archive only when it closes one with entries: with nothing packed there is
            // none wherever it goes, and the report must not name it.
            std::error_code error;
            if (std::filesystem::is_regular_file(archive, error)) {
                packed = archive;
                return true;
            }
            if (anyDump) {
                ZUZ_LOG(zuz::LOG_ERROR, CORE, "No issue report archive was written to " << archive);
            }
            // With no dump found, a missing archive is accepted and packed stays empty. With a
            // dump present, the folder is refused, so that another one can be tried.
            return !anyDump;
        },
        [](const zuz::FallbackFolders::Refusal& refusal) {
            // A refusal that names no next folder and is not a noPrivateFolder case is not logged
            // here.
            if (refusal.noPrivateFolder) {
                ZUZ_LOG(zuz::LOG_ERROR, CORE, "Issue report archive: no folder can be made in " << refusal.folder);
            } else if (!refusal.next.empty()) {
                ZUZ_LOG(zuz::LOG_WARN, CORE,
                        "Issue report archive cannot be written in " << refusal.folder << ", trying " << refusal.next);
            }
        });
    return packed;
}

std::string issueReportNotPacked(const std::string& logFolder) {
    return "No log archive is attached: none could be written in " + logFolder + ".";
}
