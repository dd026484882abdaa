/*
 * Turns the error of a failed file operation into the place that refused and the reason. of climbs
 * from the path to its nearest existing part; ofFolder tests a folder and passes a failure on to
 * of, while ofWrites names the given folder without looking at the disk. isDiskError tells a lack
 * of space or a failing disk from other errors.
 */
#include "services/briefing/BriefingFolderFault.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace preflight {

namespace {

std::string withoutTrailingSeparator(std::string path) {
    // A lone "/" is kept, as it is the root. With its slash, a file given as "/a/f/" would have no
    // status and be passed over.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

BriefingFolderFault BriefingFolderFault::of(const std::string& path, const std::error_code& error) {
    BriefingFolderFault fault;
    fault.reason = error.message();
    fs::path place = fs::path(withoutTrailingSeparator(path)).lexically_normal();
    for (;;) {
        std::error_code statusError;
        const fs::file_status status = fs::status(place, statusError);
        // A part whose status cannot be read counts as absent, and the climb goes on. For
        // "/data/briefings/new" with only "/data" there, it ends at "/data"; if "/data/briefings"
        // is a file, it ends at that file.
        if (fs::exists(status)) {
            fault.fileInTheWay = !fs::is_directory(status);
            break;
        }
        if (!place.has_relative_path()) {
            break;
        }
        // A relative path's first part lies in the current folder, which is then the place that refused.
        fs::path parent = place.parent_path();
        if (parent.empty()) {
            parent = ".";
        }
        // Without this, a "." that has no status would be its own parent for ever.
        if (parent == place) {
            break;
        }
        place = std::move(parent);
    }
    fault.place = place.string();
    if (fault.fileInTheWay) {
        fault.reason = "it is a file, not a folder";
    } else {
        fault.writesFailed = isDiskError(error);
    }
    return fault;
}

BriefingFolderFault BriefingFolderFault::ofWrites(const std::string& folder, int error) {
    BriefingFolderFault fault;
    fault.place = fs::path(withoutTrailingSeparator(folder)).lexically_normal().string();
    fault.reason = error != 0 ? std::generic_category().message(error) : "a write failed";
    fault.writesFailed = true;
    return fault;
}

bool BriefingFolderFault::isDiskError(const std::error_code& error) {
    // The numbers below are errno values and could mean something else in another category.
    if (error.category() != std::generic_category() && error.category() != std::system_category()) {
        return false;
    }
    switch (error.value()) {
    case ENOSPC:
    case EDQUOT:
    case EIO:
    case EFBIG:
        return true;
    default:
        return false;
    }
}

BriefingFolderFault BriefingFolderFault::ofFolder(const std::string& folder) {
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (!fs::is_directory(status)) {
        // A file in the folder's place has a status and so no error; one is made for it here.
        if (!error) {
            error = std::make_error_code(fs::exists(status) ? std::errc::not_a_directory
                                                            : std::errc::no_such_file_or_directory);
        }
        return of(folder, error);
    }
    // The effective ids decide, as for the writes themselves.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return of(folder, std::error_code(errno, std::generic_category()));
    }
    return {};
}

}  // namespace preflight
