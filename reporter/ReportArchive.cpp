/*
 * Gathers the main program's logs and crash dumps into one zip and tells the caller how that
 * ended. The names are relative to the current folder, while the archive may lie elsewhere.
 * collectLogs judges success by looking for the archive afterwards, not by what each addFileToZip
 * call says.
 */
#include "reporter/ReportArchive.h"

#include <cstdio>
#include <sys/stat.h>

namespace fennick {

bool fileExists(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    struct stat status {};
    // True for folders as well, since stat succeeds for whatever the path leads to.
    return ::stat(path.c_str(), &status) == 0;
}

std::string mainLogFileName(const std::string& infix) {
    return "Kiv" + infix + "log";
}

std::vector<std::string> collectedFileNames() {
    std::vector<std::string> names;
    for (const char* infix : {"-0.", "-1.", "-2.", "-prev.0.", "-prev.1.", "-prev.2."}) {
        names.push_back(mainLogFileName(infix));
    }
    names.push_back("Kiv-minidump.dmp");
    names.push_back("Kiv-prev.minidump.dmp");
    return names;
}

CollectedLogs collectLogs(const std::string& archivePath) {
    // Without this, an archive left by an earlier run would be taken for this one's.
    std::remove(archivePath.c_str());
    bool found = false;
    for (const std::string& name : collectedFileNames()) {
        found = fileExists(name) || found;
        addFileToZip(archivePath, name, "");
    }
    // An archive is written only when it is closed, so whether it is there is the one sure answer.
    struct stat status {};
    if (::stat(archivePath.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        return CollectedLogs::kWritten;
    }
    // The difference matters to buildCrashDescription: kNotWritten makes it try another folder,
    // kNothingFound ends the search.
    return found ? CollectedLogs::kNotWritten : CollectedLogs::kNothingFound;
}

}  // namespace fennick
