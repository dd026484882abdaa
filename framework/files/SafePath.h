#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zava {

/// The components of a relative name that came from outside, after every check that
/// needs no file system: refuses an empty or absolute name, a ".." component, a
/// backslash, a NUL byte, a name that adds nothing to the root ("." or "./"), and a
/// component or name too long for the file system. "." and empty components are
/// dropped. The views point into `name`; `why` receives the reason of a refusal.
std::optional<std::vector<std::string_view>> SplitSafeName(std::string_view name, std::string* why = nullptr);

/// The components joined by "/" (a name in the form the file system would give back).
std::string JoinNameParts(const std::vector<std::string_view>& parts);

/// Joins a relative name that came from outside (archive entry, descriptor, message)
/// under a trusted root. Refuses what `SplitSafeName` refuses, a path too long for the
/// file system, and a component that is an existing link; the result then stays under
/// the root (the root itself may be a link). `why` receives the reason of a refusal.
std::optional<std::filesystem::path> SafeJoin(const std::filesystem::path& root, std::string_view name,
                                              std::string* why = nullptr);

}  // namespace Zava
