#pragma once

#include <functional>
#include <string>
#include <vector>

namespace shell {

/// Starts programs that run on their own: the program does not wait for them.
class IProcessLauncher {
public:
    /// Receives the exit status of a started program, or -1 when it did not end
    /// normally. Called on a thread of the launcher.
    using ExitHandler = std::function<void(int exitStatus)>;

    /// Starts the program file (a path, not looked up on PATH) with the arguments,
    /// each handed over as one argument. True when the program was started.
    virtual bool spawnDetached(const std::string& program, const std::vector<std::string>& args,
                               ExitHandler onExit = {}) = 0;
    /// Opens a file or link with the desktop's default application. True when the
    /// opener was started; its verdict reaches `onExit`.
    virtual bool openWithDefaultApp(const std::string& target, ExitHandler onExit = {}) = 0;
    virtual ~IProcessLauncher() = default;
};

}  // namespace shell
