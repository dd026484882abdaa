/*
 * Turns a relative name into a path below a given root, or refuses it with a reason. SplitSafeName
 * judges the text alone; SafeJoin runs it first, then appends the components to the root one by
 * one and asks the file system about each prefix. JoinNameParts rebuilds a plain spelling from the
 * same components.
 */
#include "framework/files/SafePath.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace Zava {
namespace {

template <typename T>
std::optional<T> refuse(std::string* why, const char* reason) {
    if (why) {
        *why = reason;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string_view>> SplitSafeName(std::string_view name, std::string* why) {
    using Parts = std::vector<std::string_view>;
    if (name.empty()) {
        return refuse<Parts>(why, "empty name");
    }
    // PATH_MAX counts the terminating NUL, so a name of exactly that many bytes is already too
    // long.
    if (name.size() >= PATH_MAX) {
        return refuse<Parts>(why, "name too long");
    }
    // C calls such as lstat stop at the first NUL and would check a shorter path than the one
    // returned.
    if (name.find('\0') != std::string_view::npos) {
        return refuse<Parts>(why, "NUL byte in name");
    }
    if (name.find('\\') != std::string_view::npos) {
        return refuse<Parts>(why, "backslash in name");
    }
    if (name.front() == '/') {
        return refuse<Parts>(why, "absolute name");
    }
    Parts parts;
    std::string_view rest = name;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // Without a further slash the rest becomes empty, which ends the loop. "a//b/./c/" is cut
        // into "a", "", "b", ".", "c", of which a, b and c are kept.
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            return refuse<Parts>(why, "\"..\" in name");
        }
        if (part.size() > NAME_MAX) {
            return refuse<Parts>(why, "name too long");
        }
        parts.push_back(part);
    }
    if (parts.empty()) {
        return refuse<Parts>(why, "name names the root itself");
    }
    return parts;
}

std::string JoinNameParts(const std::vector<std::string_view>& parts) {
    std::string joined;
    for (const std::string_view part : parts) {
        if (!joined.empty()) {
            joined += '/';
        }
        joined += part;
    }
    return joined;
}

std::optional<fs::path> SafeJoin(const fs::path& root, std::string_view name, std::string* why) {
    const auto parts = SplitSafeName(name, why);
    if (!parts) {
        return std::nullopt;
    }
    std::string joined = root.native();
    // Counts the raw name, dropped components included, so the joined path can only be shorter
    // than this sum.
    if (joined.size() + 1 + name.size() >= PATH_MAX) {
        return refuse<fs::path>(why, "name too long");
    }
    // Without ".." and without a link below the root, the path cannot leave the root; a
    // link placed earlier (by a previous entry or by anyone else) could lead a write elsewhere.
    bool exists = true;
    for (const std::string_view part : *parts) {
        // A root of "/" gets no second slash, and an empty root leaves the result relative.
        if (!joined.empty() && joined.back() != '/') {
            joined += '/';
        }
        joined += part;
        if (!exists) {
            continue;  // below a missing component nothing exists
        }
        struct stat st {};
        // lstat describes the link itself; stat would follow it and S_ISLNK could never match.
        if (::lstat(joined.c_str(), &st) != 0) {
            exists = false;
        } else if (S_ISLNK(st.st_mode)) {
            return refuse<fs::path>(why, "name passes through a link");
        }
    }
    return fs::path(std::move(joined));
}

}  // namespace Zava
