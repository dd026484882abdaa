#pragma once

#include "Zava/Graphics/GUI/Components/ToolWindow.h"

#include <functional>
#include <memory>
#include <string>

class DebugConsole;

namespace Gui {

class LoggerGraphicsWriter;
class TabBar;
class ZavaWindowManager;

namespace Private {
class ConsoleTab;
class WarningWindow;
}  // namespace Private

/// The developer's debug window: a floating tool window with the pages "Console",
/// "Cmds", "Profiler" and "Hmi", covered by a warning each time it is shown. It
/// owns the console command registry that its pages and other parts of the
/// program add commands to. It docks at the right edge, maximizes, collapses to a
/// small "dbg" button, and moves and resizes by dragging its title band and lower
/// corners, always staying on the screen.
class DebugWindow : public ToolWindow {
public:
    static constexpr double WIDTH_MM = 80.0;
    static constexpr double HEIGHT_MM = 130.0;
    static constexpr double MINIMUM_WIDTH_MM = 70.0;
    static constexpr double MINIMUM_HEIGHT_MM = 100.0;
    enum Tab : int { CONSOLE = 0, COMMANDS = 1, PROFILER = 2, HMI = 3 };

    using Handler = std::function<void(const std::string& arguments)>;

    DebugWindow();
    ~DebugWindow() override;

    std::string className() const override;
    void draw() override;
    void update(double seconds) override;
    void mouseDown(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void show() override;
    void hide() override;
    bool hitTest(int x, int y) const override;
    int layout() override;

    /// Registers a console command (name case-insensitive); true when one of that name existed.
    bool addCommand(const std::string& name, Handler handler, const std::string& help);

    /// What the pages reach: the console registry, the window manager and the on-screen log.
    DebugConsole& getConsole();
    /// The application's window manager once the window is in its tree, else none.
    ZavaWindowManager* getApplicationWindowManager();
    /// The writer whose lines the console shows; the program hands it over at start.
    void setLoggerGraphicsWriter(LoggerGraphicsWriter* writer);
    LoggerGraphicsWriter* getLoggerGraphicsWriter() const;

    TabBar& getTabBar();
    Private::WarningWindow& getWarningWindow();
    Private::ConsoleTab& getConsoleTab();
    /// The page of a tab, none outside 0..3.
    Window* getPage(int index) const;
    TextButton& getMaximizeButton();
    TextButton& getDockButton();
    TextButton& getCollapseButton();
    bool isDocked() const;
    bool isMaximized() const;
    bool isCollapsed() const;

private:
    struct Implementation;
    std::shared_ptr<Implementation> mImpl;
};

}  // namespace Gui
