#pragma once

#include <optional>
#include <string>

namespace zuz {
class IConfigManager;
}

/// The support address: `SupportEmail` of section `Internet` in the given
/// configuration; empty when the key is missing.
std::string getSupportEmail(const zuz::IConfigManager& config);
/// The same from the process-wide application configuration.
std::string getSupportEmail();

/// The subject of an issue report: a fixed feedback text followed directly by the
/// signed-in user's name, or by "None" without one.
std::string makeIssueSubject(const std::optional<std::string>& userName);
