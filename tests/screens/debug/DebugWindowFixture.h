#pragma once

#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "Zava/Graphics/GUI/Components/SimpleList.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/GUI/Components/ZavaKeyboard.h"
#include "framework/console/LoggerGraphicsWriter.h"
#include "framework/logger/Logger.h"
#include "screens/debug/ConsoleTab.h"
#include "screens/debug/DebugWindow.h"
#include "screens/debug/WarningWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <memory>
#include <string>
#include <vector>

namespace debugwindowfixture {

/// A debug window alone in a manager of a desktop-sized screen, its console fed
/// by an on-screen writer that shows bare messages of MAIN and UTIL at every
/// level and of DRAW from WARN up.
class DebugWindowFixture : public kivtest::GuiTest {
protected:
    static constexpr int SCREEN_WIDTH = 1280;
    static constexpr int SCREEN_HEIGHT = 800;

    explicit DebugWindowFixture(int width = 160, int height = 120) : GuiTest(width, height) {}

    void SetUp() override {
        GuiTest::SetUp();
        const zuz::ServiceProperties levels{
            {"MAIN", zuz::Any("VER3")}, {"UTIL", zuz::Any("VER3")}, {"DRAW", zuz::Any("WARN")}};
        zuz::ServiceProperties properties;
        properties.emplace("Format", zuz::Any("%MSG"));
        properties.emplace("VerbosityLevels", zuz::Any(levels));
        writer.modified(properties);
        zuz::Logger::getInstance().addWriter(&writer);
    }

    void TearDown() override {
        closeAll();
        zuz::Logger::getInstance().removeWriter(&writer);
        GuiTest::TearDown();
    }

    void closeAll() {
        driver.reset();
        if (manager) {
            manager->removeAllChildren();
        }
        window.reset();
        manager.reset();
    }

    /// Built, added to the manager and shown: the warning is up.
    Gui::DebugWindow& open(int screenWidth = SCREEN_WIDTH, int screenHeight = SCREEN_HEIGHT) {
        closeAll();
        // A real keyboard, so that typed characters reach the focused command line.
        manager = std::make_unique<Gui::WindowManager>([] { return std::make_unique<Gui::ZavaKeyboard>(); });
        manager->screenResized(screenWidth, screenHeight);
        window = std::make_unique<Gui::DebugWindow>();
        window->setLoggerGraphicsWriter(&writer);
        manager->addChild(window.get());
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        window->show();
        frame();
        return *window;
    }

    /// Shown with the warning confirmed.
    Gui::DebugWindow& openConfirmed() {
        open();
        click(window->getWarningWindow().getOkButton());
        return *window;
    }

    void frame() { drawFrame(*manager); }

    static Gui::Point centreOf(const Gui::Window& control) {
        return {(control.left() + control.right()) / 2, (control.top() + control.bottom()) / 2};
    }

    void click(const Gui::Window& control) {
        const Gui::Point p = centreOf(control);
        driver->click(p.x, p.y);
        frame();
    }

    /// Typed into the console's command line and entered, as a person does.
    void enter(const std::string& line) {
        click(window->getConsoleTab().getInput());
        driver->type(line);
        driver->key(13);
        frame();
    }

    std::vector<std::string> lines() const { return window->getConsoleTab().getLines().getItems(); }

    bool listed(const std::string& line) const {
        for (const std::string& item : lines()) {
            if (item == line) {
                return true;
            }
        }
        return false;
    }

    Gui::LoggerGraphicsWriter writer;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::DebugWindow> window;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

}  // namespace debugwindowfixture
