#pragma once

#include <functional>
#include <map>
#include <string>

/// The registry behind the developer console: named commands with a handler and
/// a help text, plus the crash tests that check the crash handler. Used from the
/// GUI thread only.
class DebugConsole {
public:
    using Handler = std::function<void(const std::string& arguments)>;

    struct Command {
        Handler handler;
        std::string help;
    };

    /// Stores the command under the upper-cased name, replacing an older one;
    /// true when a command of that name existed before.
    bool addCommand(const std::string& name, Command command);
    bool addCommand(const std::string& name, Handler handler, const std::string& help);

    /// Runs one line against the registry; the whole line is upper-cased first, so
    /// handlers receive their arguments in upper case. True when a command ran;
    /// a handler's exceptions propagate.
    bool execute(const std::string& line);

    /// Logs every command with its help text, ordered by name, as one line.
    void printHelp() const;

    /// Runs a crash test now: "STACK", "SIGABRT", "SIGFPE", "SIGSEGV", "SIGILL" or "EXCEPT".
    void crash(const std::string& parameter);
    /// Stores a crash test for the next frame, so that it runs outside the command that asked for it.
    void setDeferredCrash(const std::string& parameter);
    /// Called once per frame: runs and forgets the stored crash test, if any.
    void runDeferredCrash();

private:
    std::map<std::string, Command> mCommands;
    std::string mDeferredCrash;
};
