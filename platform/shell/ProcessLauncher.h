#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell {

/// Starts a program found on PATH with an argument vector (never through a shell,
/// so no argument is ever re-parsed) and waits for it.
class ProcessLauncher {
public:
    /// args[0] is the program name. The exit status of the program; empty when it
    /// could not be started or did not end normally (killed by a signal).
    static std::optional<int> run(const std::vector<std::string>& args);
};

}  // namespace shell
