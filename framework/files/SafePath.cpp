#include "framework/files/SafePath.h"

#include <system_error>

namespace fs = std::filesystem;

namespace Zava {
namespace {

std::optional<fs::path> refuse(std::string* why, const char* reason) {
    if (why) {
        *why = reason;
    }
    return std::nullopt;
}

bool isUnder(const fs::path& root, const fs::path& candidate) {
    auto r = root.begin();
    auto c = candidate.begin();
    for (; r != root.end(); ++r, ++c) {
        if (r->empty()) {
            continue;  // trailing separator of the root
        }
        if (c == candidate.end() || *r != *c) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<fs::path> SafeJoin(const fs::path& root, std::string_view name, std::string* why) {
    if (name.empty()) {
        return refuse(why, "empty name");
    }
    if (name.find('\0') != std::string_view::npos) {
        return refuse(why, "NUL byte in name");
    }
    if (name.find('\\') != std::string_view::npos) {
        return refuse(why, "backslash in name");
    }
    if (name.front() == '/') {
        return refuse(why, "absolute name");
    }

    fs::path joined = root;
    std::string_view rest = name;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            return refuse(why, "\"..\" in name");
        }
        joined /= fs::path(std::string(part));
        // A link placed earlier (by a previous entry or by anyone else) could lead the write elsewhere.
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(joined, ec))) {
            return refuse(why, "name passes through a link");
        }
    }

    std::error_code ec;
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) {
        return refuse(why, "root cannot be resolved");
    }
    const fs::path realJoined = fs::weakly_canonical(joined, ec);
    if (ec || !isUnder(realRoot, realJoined)) {
        return refuse(why, "name leaves the root");
    }
    if (isUnder(realJoined, realRoot)) {
        return refuse(why, "name names the root itself");
    }
    return joined;
}

}  // namespace Zava
