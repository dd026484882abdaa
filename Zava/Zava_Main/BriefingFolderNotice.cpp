/*
 * Picks one of three messages from the fault's flags, the first match winning, and names the place
 * through wrappedNoticePath().
 */
#include "Zava/Zava_Main/BriefingFolderNotice.h"

#include "Zava/Zava_Main/NoticePath.h"
#include "services/briefing/BriefingFolderFault.h"

std::string BriefingFolderNotice::text(const preflight::BriefingFolderFault& fault) {
    if (fault.fileInTheWay) {
        return "A file stands where a folder is needed:\n" + wrappedNoticePath(fault.place) +
               "\nHave that file moved or removed.";
    }
    if (fault.writesFailed) {
        return "The briefing could not be stored in this folder (" + fault.reason + "):\n" +
               wrappedNoticePath(fault.place) + "\nFree some space on its disk, or have the disk checked.";
    }
    // Reached with neither flag set: writing itself was refused, so the advice concerns access,
    // not disk space.
    return "This folder cannot be written (" + fault.reason + "):\n" + wrappedNoticePath(fault.place) +
           "\nAsk for access to that folder.";
}
