#pragma once

#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/map/FlightLevelSelector.h"

#include <memory>
#include <string>
#include <vector>

namespace kivtest {

/// The selector as the controller fills it, FL060 to FL500 in steps of 10, shown with its warning in the
/// manager near the lower left corner.
inline std::unique_ptr<Gui::FlightLevelSelector> addFlightLevelSelector(Gui::WindowManager& manager) {
    auto selector = std::make_unique<Gui::FlightLevelSelector>();
    std::vector<std::string> rows;
    for (int level = 60; level <= 500; level += 10) {
        const std::string digits = std::to_string(level);
        rows.push_back("FL" + std::string(3 - digits.size(), '0') + digits);
    }
    selector->setItems(rows);
    selector->setLevelRange(60, 10);
    manager.addChild(&selector->getNotificationWindow());
    manager.addChild(selector.get());
    selector->setAnchor(10, 190);
    return selector;
}

}  // namespace kivtest
