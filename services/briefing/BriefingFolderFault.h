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

    bool any() const { return !place.empty(); }

    /// The place that kept `path` from being made or written with `error`: the nearest
    /// part of the path that exists, the path itself when it does.
    static BriefingFolderFault of(const std::string& path, const std::error_code& error);
    /// Nothing when `folder` is a folder this process may write in; otherwise why not.
    static BriefingFolderFault ofFolder(const std::string& folder);
};

}  // namespace preflight
