/*
 * Decides which links and documents may be opened; it keeps no state and opens nothing itself.
 * Links are judged by length, characters, scheme and host, documents by their resolved path, file
 * type and extension. A refusal is false or an empty optional and carries no reason.
 */
#include "Zava/Zava_Main/ShellOpenPolicy.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace {

namespace fs = std::filesystem;

/// The suite applications' own schemes; their links carry no host name.
constexpr std::array<std::string_view, 6> kSuiteSchemes = {"aibloadsheet", "aibtoperf", "aibldgperf",
                                                           "aibolb",       "aibupdater", "airkiv"};

std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Compares whole path components, so /a/bc is not within /a/b although the text begins alike. The
// folder itself does not count as within. Both paths must be canonical, since ".." is not resolved
// here.
bool isWithin(const fs::path& path, const fs::path& folder) {
    const auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end() && pathAt != path.end();
}

}  // namespace

bool ShellOpenPolicy::isOpenableLink(const std::string& link) {
    if (link.empty() || link.size() > maxLinkLength || link.front() == '-') {
        return false;
    }
    const bool plain = std::all_of(link.begin(), link.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
    const std::size_t schemeEnd = link.find("://");
    if (!plain || schemeEnd == std::string::npos) {
        return false;
    }
    const std::string scheme = lowered(std::string_view(link).substr(0, schemeEnd));
    const std::string_view rest = std::string_view(link).substr(schemeEnd + 3);
    if (scheme == "http" || scheme == "https") {
        const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
        return !host.empty() && host.front() != '@' && host.front() != ':';
    }
    return !rest.empty() && std::find(kSuiteSchemes.begin(), kSuiteSchemes.end(), scheme) != kSuiteSchemes.end();
}

std::optional<std::string> ShellOpenPolicy::openableDocument(const std::string& path,
                                                             const std::vector<std::string>& folders) {
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    if (error || !fs::is_regular_file(real, error) || lowered(real.extension().string()) != ".pdf") {
        return std::nullopt;
    }
    for (const std::string& folder : folders) {
        const fs::path realFolder = fs::canonical(folder, error);
        // A folder that cannot be resolved is skipped, and the next one is still tried.
        if (!error && isWithin(real, realFolder)) {
            return real.string();
        }
    }
    return std::nullopt;
}
