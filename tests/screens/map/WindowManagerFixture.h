#pragma once

#include "screens/map/ZavaWindowManager.h"
#include "tests/support/gui/GuiTest.h"

#include <memory>

namespace kivtest {

/// An application window manager on the GUI fixture, initialised as the
/// controller does it and registered with the recording delegate.
class WindowManagerFixture : public GuiTest {
protected:
    explicit WindowManagerFixture(int width = 160, int height = 120) : GuiTest(width, height) {}

    void TearDown() override {
        delegate.setWindowManager(nullptr);
        manager.reset();
        GuiTest::TearDown();
    }

    /// Built for the screen size; initialised unless asked not to.
    Gui::ZavaWindowManager& makeWindowManager(int width, int height, bool initialise = true) {
        manager = std::make_unique<Gui::ZavaWindowManager>(nullptr, nullptr);
        manager->screenResized(width, height);
        manager->setAiracUpdateQuery([this] { return airacUpdatePending; });
        if (initialise) {
            manager->initialize(mapManager(), mainView(), nullptr);
        }
        delegate.setWindowManager(manager.get());
        return *manager;
    }

    /// The manager keeps the map manager and the main view for others; the one
    /// question it asks the main view is answered by airacUpdatePending instead,
    /// so stand-in addresses serve.
    static MapManager* mapManager() { return reinterpret_cast<MapManager*>(&sPlaceholder); }
    static ZavaViewMain* mainView() { return reinterpret_cast<ZavaViewMain*>(&sPlaceholder); }

    std::unique_ptr<Gui::ZavaWindowManager> manager;
    /// The navigation database's answer to the idle reset.
    bool airacUpdatePending = false;

private:
    static inline long sPlaceholder = 0;
};

}  // namespace kivtest
