/*
 * Turns a refusal into one line for the log: fileOf names the file by its kind, and describe adds
 * the path or folder that matters for the reason, with the detail where there is one.
 */
#include "navdata/airac/DatabasePlaceRefusal.h"

#include "navdata/airac/IDatabaseFileKeeper.h"

namespace nav {

namespace {

// Kinds not listed, the current database among them, are called the navigation database.
std::string fileOf(int kind) {
    switch (kind) {
        case IDatabaseFileKeeper::Downloaded:
            return "the download's file";
        case IDatabaseFileKeeper::Next:
            return "the next cycle's file";
        case IDatabaseFileKeeper::Installed:
            return "the installed copy";
        default:
            return "the navigation database";
    }
}

// Leaves out the colon when there is no detail, so the line does not end in ": ".
std::string withDetail(const std::string& text, const std::string& detail) {
    return detail.empty() ? text : text + ": " + detail;
}

}  // namespace

std::string DatabasePlaceRefusal::describe() const {
    const std::string file = fileOf(kind);
    switch (reason) {
        case Reason::NoPath:
            return "no file is configured for " + file;
        case Reason::FolderInTheWay:
            return file + " " + path + " is a folder";
        case Reason::NoFolder:
            return "the folder " + folder + " of " + file + " is no folder";
        case Reason::FolderNotWritable:
            return withDetail("the folder " + folder + " of " + file + " cannot be written", detail);
        case Reason::FileNotReplaceable:
            return withDetail(file + " " + path + " may not be replaced", detail);
        case Reason::DamagedFileStays:
            return withDetail(file + " " + path + " is damaged and cannot be set aside", detail);
        case Reason::MoveFailed:
            return withDetail("a move onto " + file + " " + path + " failed", detail);
        case Reason::WriteFailed:
            return withDetail(file + " " + path + " could not be written", detail);
    }
    // Reached only when reason holds a value outside the enumerators; the cases above all return.
    return file + " " + path;
}

}  // namespace nav
