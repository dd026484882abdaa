#pragma once

#include "screens/floating/MetarFloatingWindow.h"
#include "Zava/Map/MapManager.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "screens/map/ZavaWindowManager.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

#include <memory>
#include <optional>

namespace kivtest {

/// An application window manager on the GUI fixture, initialised as the
/// controller does it and registered with the recording delegate.
class WindowManagerFixture : public GuiTest {
protected:
    explicit WindowManagerFixture(int width = 160, int height = 120) : GuiTest(width, height) {}

    void SetUp() override {
        // The manager reads the application state, which is saved under a
        // relative name: into the test's own folder, not the shared start folder.
        workingFolder.emplace(folder.path());
        GuiTest::SetUp();
    }

    void TearDown() override {
        delegate.setWindowManager(nullptr);
        manager.reset();
        map.reset();
        GuiTest::TearDown();
        releaseAppConfigManager();
        workingFolder.reset();
    }

    /// Built for the screen size; initialised unless asked not to.
    Gui::ZavaWindowManager& makeWindowManager(int width, int height, bool initialise = true) {
        manager.reset();
        map.reset();
        manager = std::make_unique<Gui::ZavaWindowManager>(nullptr, nullptr);
        manager->screenResized(width, height);
        manager->setAiracUpdateQuery([this] { return airacUpdatePending; });
        if (initialise) {
            manager->initialize(mapManager(), mainView(), nullptr);
            // The placeholder view cannot answer; nobody is signed in.
            manager->getMetarFloatingWindow().setSignedInQuery([] { return false; });
        }
        delegate.setWindowManager(manager.get());
        return *manager;
    }

    /// The map window drives a map manager; one without layers keeps the screen's own pictures.
    MapManager* mapManager() {
        if (map == nullptr) {
            map = std::make_unique<MapManager>(mapCollaborators());
        }
        return map.get();
    }
    /// The manager keeps the main view for others; the two questions it asks the main view are
    /// answered by airacUpdatePending and by nobody being signed in instead, so a stand-in address serves.
    static ZavaViewMain* mainView() { return reinterpret_cast<ZavaViewMain*>(&sPlaceholder); }
    /// No screen, data or layers; a test may add layers to the map.
    virtual MapCollaborators mapCollaborators() {
        MapCollaborators collaborators;
        collaborators.buildLayers = [](MapManager&) {};
        return collaborators;
    }

    std::unique_ptr<MapManager> map;
    std::unique_ptr<Gui::ZavaWindowManager> manager;
    /// The navigation database's answer to the idle reset.
    bool airacUpdatePending = false;

private:
    static inline long sPlaceholder = 0;
    TempDir folder;
    std::optional<ScopedWorkingFolder> workingFolder;
};

}  // namespace kivtest
