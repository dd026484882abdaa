#include "Zava/Zava_Main/BriefingFolderNotice.h"

#include "Zava/Zava_Main/NoticePath.h"
#include "services/briefing/BriefingFolderFault.h"

std::string BriefingFolderNotice::text(const preflight::BriefingFolderFault& fault) {
    if (fault.fileInTheWay) {
        return "A file stands where a folder is needed:\n" + wrappedNoticePath(fault.place) +
               "\nHave that file moved or removed.";
    }
    return "This folder cannot be written (" + fault.reason + "):\n" + wrappedNoticePath(fault.place) +
           "\nAsk for access to that folder.";
}
