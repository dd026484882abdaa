#pragma once

#include <optional>
#include <string>
#include <vector>

/// What the program hands to the desktop's default application. Links and file
/// names come from the configuration and from briefing packages of the ground, so
/// only the kinds the program means to open pass.
class ShellOpenPolicy {
public:
    /// Longest link passed on.
    static constexpr std::size_t maxLinkLength = 4096;

    /// An "http" or "https" link with a host, or a link of one of the suite
    /// applications that the toolbar starts; nothing that an opener could take for
    /// an option, and no blanks or control characters.
    static bool isOpenableLink(const std::string& link);

    /// The canonical path of an existing regular ".pdf" file that lies, after every
    /// link is resolved, inside one of the folders; empty otherwise.
    static std::optional<std::string> openableDocument(const std::string& path,
                                                       const std::vector<std::string>& folders);
};
