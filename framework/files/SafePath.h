#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Zava {

/// Joins a relative name that came from outside (archive entry, descriptor, message)
/// under a trusted root. Refuses an empty or absolute name, a ".." component, a
/// backslash, a NUL byte, a component that is an existing link, and any result that
/// would not stay under the root. `why` receives the reason of a refusal.
std::optional<std::filesystem::path> SafeJoin(const std::filesystem::path& root, std::string_view name,
                                              std::string* why = nullptr);

}  // namespace Zava
