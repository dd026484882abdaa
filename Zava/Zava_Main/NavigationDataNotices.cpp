/*
 * Words the notices about navigation data files that cannot be put in place, or that are on their
 * way. navigationRefusalText picks a builder by the refusal's kind, and the builder picks the
 * sentence by its reason. The same reason can read differently for each kind, because the advice
 * depends on whether the file may be removed. The functions only build text: they touch no file
 * and keep no state.
 */
#include "Zava/Zava_Main/NavigationDataNotices.h"

#include "framework/time/DateTimeText.h"
#include "navdata/airac/IDatabaseFileKeeper.h"

// A const at namespace scope is private to its source file by default; the extern declaration in
// the included header makes these two visible elsewhere.
const char* const kNavigationUnreplaceableTitle = "Navigation data cannot be replaced";
const char* const kNavigationComingTitle = "Navigation data on its way";

namespace {

using Reason = nav::DatabasePlaceRefusal::Reason;

std::string downloadPlaceText(const nav::DatabasePlaceRefusal& refusal) {
    switch (refusal.reason) {
        case Reason::NoPath:
            return "No folder for downloads is configured.";
        case Reason::FolderInTheWay:
            return "A folder stands where the download is saved:\n" + refusal.path + "\nHave that folder removed.";
        case Reason::NoFolder:
            // Names the folder rather than the full path, since the folder is what has to be made.
            return "The folder for downloads is not there:\n" + refusal.folder +
                   "\nHave that folder made, writable for this program.";
        case Reason::FolderNotWritable:
            return "Downloads cannot be stored in the folder\n" + refusal.folder +
                   "\nAsk for write access to that folder.";
        case Reason::WriteFailed:
            // Nothing to have removed or opened: what the system said is all there is to go on.
            return "The download could not be saved as\n" + refusal.path +
                   (refusal.detail.empty() ? std::string() : "\n" + refusal.detail);
        default:
            return "Downloads cannot be stored as\n" + refusal.path +
                   "\nHave that file removed, or ask for access to it.";
    }
}

// Shared by the current and the next database, which call it for NoFolder and FolderNotWritable
// only; whatever is not NoFolder reads as not writable.
std::string folderText(const nav::DatabasePlaceRefusal& refusal) {
    if (refusal.reason == Reason::NoFolder) {
        return "The navigation data's folder is not there:\n" + refusal.folder +
               "\nHave that folder made, writable for this program.";
    }
    return "The navigation data's folder cannot be written:\n" + refusal.folder +
           "\nAsk for write access to that folder.";
}

std::string currentPlaceText(const nav::DatabasePlaceRefusal& refusal) {
    switch (refusal.reason) {
        case Reason::NoPath:
            return "No navigation database file is configured.";
        case Reason::FolderInTheWay:
            return "A folder stands where the navigation database is saved:\n" + refusal.path + "\nHave that folder removed.";
        case Reason::NoFolder:
        case Reason::FolderNotWritable:
            return folderText(refusal);
        case Reason::FileNotReplaceable:
            // Never "have it removed": it is the navigation data in use.
            return "This program may not replace the navigation database\n" + refusal.path +
                   "\nAsk for access to that file.";
        // Unlike the case above, this one may advise removal, because the file is damaged and not
        // worth keeping.
        case Reason::DamagedFileStays:
            return "The damaged navigation database cannot be set aside:\n" + refusal.path +
                   "\nHave it removed, or ask for access to it.";
        case Reason::MoveFailed:
            return "The new navigation database could not be moved to\n" + refusal.path +
                   (refusal.detail.empty() ? std::string() : "\n" + refusal.detail);
        case Reason::WriteFailed:
            return "The new navigation database could not be saved as\n" + refusal.path +
                   (refusal.detail.empty() ? std::string() : "\n" + refusal.detail);
    }
    // Reached by a reason without a case above. It names the path but gives no advice, so that
    // nobody is told to remove a database in use.
    return "A new navigation database cannot take the place of\n" + refusal.path;
}

std::string nextPlaceText(const nav::DatabasePlaceRefusal& refusal) {
    switch (refusal.reason) {
        case Reason::FolderInTheWay:
            return "A folder stands where the next cycle's database is saved:\n" + refusal.path + "\nHave that folder removed.";
        case Reason::NoFolder:
        case Reason::FolderNotWritable:
            return folderText(refusal);
        default:
            // Only the next cycle's copy: the data in use stays, and the copy is downloaded again.
            return "This program may not replace the next cycle's database\n" + refusal.path +
                   "\nHave that file removed, or ask for access to it.";
    }
}

}  // namespace

std::string navigationRefusalText(const std::optional<nav::DatabasePlaceRefusal>& refusal,
                                  const std::string& databasePath) {
    // databasePath counts only when there is no refusal; otherwise the refusal's own path or
    // folder is shown.
    if (!refusal) {
        if (databasePath.empty()) {
            return "No navigation database file is configured.";
        }
        return "A new navigation database cannot take the place of\n" + databasePath;
    }
    switch (refusal->kind) {
        case nav::IDatabaseFileKeeper::Downloaded:
            return downloadPlaceText(*refusal);
        case nav::IDatabaseFileKeeper::Next:
            return nextPlaceText(*refusal);
        // A kind other than Downloaded and Next is treated as the database in use, whose texts are
        // the most careful about removal.
        default:
            return currentPlaceText(*refusal);
    }
}

// The time comes from askedAt and not from the clock, so a notice shown late still names the
// moment of the request.
std::string navigationComingText(std::int64_t askedAt) {
    return "A navigation database asked for at " + timeOfDateTime(formatUtcDateTime(askedAt), false) +
           " UTC\nis on its way. You are told if it does not come.";
}
