#pragma once

#include <string>
#include <system_error>

namespace preflight {

/// Why briefings cannot be stored: the place on the way to the briefing folder that
/// refused to be made or written, and the reason. An empty place means nothing refused.
struct BriefingFolderFault {
    std::string place;
    std::string reason;
    /// A file stands where a folder is needed: it has to go, access alone does not help.
    bool fileInTheWay = false;
    /// The folder was there to be written in, but what was written did not reach the disk (full,
    /// or failing): space, not access, is what helps.
    bool writesFailed = false;

    bool any() const { return !place.empty(); }

    /// The place that kept `path` from being made or written with `error`: the nearest
    /// part of the path that exists, the path itself when it does.
    static BriefingFolderFault of(const std::string& path, const std::error_code& error);
    /// The briefing could not be written into `folder`: `error` is the errno, 0 when unknown.
    static BriefingFolderFault ofWrites(const std::string& folder, int error);
    /// Whether `error` is the disk's (full, out of quota, failing) rather than a refused access or a name.
    static bool isDiskError(const std::error_code& error);
    /// Nothing when `folder` is a folder this process may write in; otherwise why not.
    static BriefingFolderFault ofFolder(const std::string& folder);
};

}  // namespace preflight
