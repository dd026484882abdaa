#pragma once

#include "Zava/Graphics/GUI/Components/SimpleList.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <string>

class DebugConsole;

namespace Gui {
class LoggerGraphicsWriter;
}

namespace Gui::Private {

/// The debug window's "Console" page: the on-screen log as a list and a command
/// line run by the console registry, which also gets the console's own commands.
class ConsoleTab : public Window {
public:
    static constexpr int MAXIMUM_LINES = 100;
    static constexpr int TRIM_STEP = 10;

    explicit ConsoleTab(DebugConsole& registry);
    ~ConsoleTab() override;

    std::string className() const override;
    void update(double seconds) override;
    int layout() override;

    /// The writer whose lines the list shows; none shows nothing.
    void setLogSource(LoggerGraphicsWriter* writer) { mWriter = writer; }
    LoggerGraphicsWriter* getLogSource() const { return mWriter; }

    /// Runs one line as if typed: what a command throws is logged and the page
    /// goes on, except the crash test's deliberate exception, which is let through.
    void runLine(const std::string& line);

    TextField& getInput() { return mInput; }
    SimpleList& getLines() { return mLines; }
    TextButton& getClearButton() { return mClearButton; }

private:
    void registerCommands();
    void enterPressed();
    void drainLog();
    void setLogLevel(const std::string& arguments);
    void listLogLevels() const;
    void crash(const std::string& action);

    DebugConsole& mRegistry;
    TextField mInput;
    SimpleList mLines;
    TextButton mClearButton;
    LoggerGraphicsWriter* mWriter = nullptr;
    bool mCrashTestThrowing = false;
};

}  // namespace Gui::Private
