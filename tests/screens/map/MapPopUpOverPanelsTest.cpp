#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/services/IMapScreen.h"
#include "Zava/Map/services/LegendEnabledProducts.h"
#include "flightplan/geodesy/LatLon.h"
#include "screens/floating/LegendFloatingWindow.h"
#include "screens/map/ZavaWindowManagerImplementation.h"
#include "screens/menus/ProductMenu.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/FakeTime.h"
#include "tests/support/gui/GuiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace mappopupoverpanelstest {
namespace {

/// The map's tap handler at a place where every product with a legend shows a value: the tallest legend.
class EveryProductLegendLayer : public Layer {
public:
    // Takes a reference to the fixture's pointer and not the window manager itself, so the pointer
    // is followed at the time of a tap. It must be filled by then, and the fixture must outlive
    // the layer.
    explicit EveryProductLegendLayer(std::unique_ptr<Gui::ZavaWindowManager>& screen)
        : Layer("Legend"), mScreen(screen) {}

    // Accepts each tap whatever lies below it. The position is turned back into latitude and
    // longitude because the legend is opened for a place on the map.
    bool hitTest(double x, double y) override {
        LatLon position;
        MapManager::screenToLatLon(x, y, position.latitude, position.longitude);
        LegendEnabledProducts products;
        for (const auto entry :
             {LegendEnabledProducts::RADAR, LegendEnabledProducts::SATELLITE, LegendEnabledProducts::LIGHTNING,
              LegendEnabledProducts::CB_TOPS, LegendEnabledProducts::WIND, LegendEnabledProducts::CA_TURB,
              LegendEnabledProducts::ICING}) {
            products.enabled[entry] = true;
            products.values[entry] = 1;
        }
        static_cast<IMapScreen&>(*mScreen).initializeLegendWindow(position, products);
        return true;
    }

private:
    std::unique_ptr<Gui::ZavaWindowManager>& mScreen;
};

// A box in screen pixels with y growing upwards, so top is the larger value. Right and top are
// exclusive, which is why equal edges already count as empty.
struct Rect {
    int left;
    int right;
    int bottom;
    int top;

    bool empty() const { return left >= right || bottom >= top; }
};

Rect boxOf(const Gui::Window& window) {
    return {window.left(), window.right(), window.bottom(), window.top()};
}

// Boxes that do not meet give a reversed result, which empty() recognises: 0 to 10 and 20 to 30
// give left 20 and right 10.
Rect intersection(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::min(a.right, b.right), std::max(a.bottom, b.bottom), std::min(a.top, b.top)};
}

/// The pilot screen at 1280 x 800 with the panels that stand on the map shown: the flight-level selector
/// for four products, the Issue Time panel with six lines, and the product menu's group buttons.
class MapPopUpOverPanelsTest : public kivtest::WindowManagerFixture {
protected:
    MapPopUpOverPanelsTest() : WindowManagerFixture(1280, 800) {}

    // The legend layer is the one layer added here, so no other layer can take the tap before it.
    MapCollaborators mapCollaborators() override {
        MapCollaborators collaborators;
        collaborators.screen = manager.get();
        collaborators.buildLayers = [this](MapManager& map) {
            map.getMap().addLayer(std::make_unique<EveryProductLegendLayer>(manager));
        };
        return collaborators;
    }

    void SetUp() override {
        WindowManagerFixture::SetUp();
        // A skip in the base SetUp ends only that function, so this one has to return by itself
        // before it uses the window manager.
        if (IsSkipped()) {
            return;
        }
        makeWindowManager(1280, 800);
        drawFrame(*manager);
        // These two windows have to be out of the way, so that the taps reach the map and the
        // panels can be seen.
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
        manager->getFlightLevelSelector().setProducts(true, true, true, true, false, false);
        for (const int product : {0, 1, 2, 5, 6, 8}) {
            manager->getDataRecencyWindow().refreshProduct(product);
        }
        drawFrame(*manager);
        drawFrame(*manager);
        ASSERT_TRUE(manager->getFlightLevelSelector().isVisible());
        ASSERT_TRUE(manager->getDataRecencyWindow().isVisible());
    }

    /// The screen as drawn now, bottom row first.
    std::vector<std::uint8_t> screen() {
        drawFrame(*manager);
        // The caller gets a vector of its own, so an earlier picture stays unchanged while the
        // next one is drawn.
        return target().pixels();
    }

    /// Pixels of the area that differ between two drawings of the screen.
    int differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, const Rect& area) const {
        int count = 0;
        // The area is cut to the target, so a box reaching past the screen's edge does not index
        // outside the pixels.
        for (int y = std::max(area.bottom, 0); y < std::min(area.top, targetHeight()); ++y) {
            for (int x = std::max(area.left, 0); x < std::min(area.right, targetWidth()); ++x) {
                // Four bytes per pixel, row after row: at a width of 1280 the pixel x 10, y 2
                // starts at (2 * 1280 + 10) * 4 = 10280.
                const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(targetWidth()) +
                                        static_cast<std::size_t>(x)) *
                                       4;
                // The first three channels are compared and the fourth is ignored. A difference of
                // up to 2 is tolerated, and the break counts a pixel once even if several channels
                // differ.
                for (std::size_t c = 0; c < 3; ++c) {
                    if (std::abs(static_cast<int>(a[at + c]) - static_cast<int>(b[at + c])) > 2) {
                        ++count;
                        break;
                    }
                }
            }
        }
        return count;
    }
};

// A tap on the map beside a panel opens the legend over it: every legend the pop-up shows is read whole,
// with nothing of the panel drawn over it.
TEST_F(MapPopUpOverPanelsTest, ALegendOpenedBesideAPanelIsDrawnWholeOverIt) {
    Gui::FlightLevelSelector& levels = manager->getFlightLevelSelector();
    Gui::DataRecencyWindow& issueTimes = manager->getDataRecencyWindow();
    // The "Forecasts" button stands in the map's lower right corner.
    const auto& groups = manager->getProductMenu().getGroups();
    // Picks the group button with the largest left edge, the rightmost one. The list must not be
    // empty, since the result is dereferenced at once.
    Gui::Window& forecasts = **std::max_element(
        groups.begin(), groups.end(), [](const Gui::Window* a, const Gui::Window* b) { return a->left() < b->left(); });
    struct Case {
        const char* name;
        Gui::Window* panel;
        /// The window hidden to see what the legend shows without the panel.
        Gui::Window* hidden;
        Gui::Point tap;
    };
    // Each tap lies 15 pixels above the panel's top edge, so it hits the map and not the panel.
    // For "Forecasts" the whole product menu is hidden, but the overlap is measured against that
    // one button.
    const Case cases[] = {
        {"FL Selector", &levels, &levels, {levels.left() + 20, levels.top() + 15}},
        {"Issue Time", &issueTimes, &issueTimes, {issueTimes.left() + 60, issueTimes.top() + 15}},
        {"Forecasts", &forecasts, &manager->getProductMenu(), {forecasts.left() + 40, forecasts.top() + 15}},
    };
    kivtest::GuiDriver driver(*manager);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.click(c.tap.x, c.tap.y);
        drawFrame(*manager);
        Gui::LegendFloatingWindow& legend = manager->getLegendFloatingWindow();
        ASSERT_TRUE(legend.isVisible()) << "the tap opens the legend";
        const std::vector<std::uint8_t> withPanel = screen();
        // The panel is hidden for a single drawing and shown again before the checks, so the
        // legend stays open and the next case finds the panel in place.
        c.hidden->setVisibleFlag(false);
        const std::vector<std::uint8_t> withoutPanel = screen();
        c.hidden->setVisibleFlag(true);

        bool overlaps = false;
        for (const Gui::Window* shown : legend.getLegends()) {
            if (!shown->isVisible()) {
                continue;
            }
            // Outside the shared area the pixels may change, because hiding the panel uncovers the
            // map there.
            const Rect shared = intersection(boxOf(*shown), boxOf(*c.panel));
            if (shared.empty()) {
                continue;
            }
            overlaps = true;
            EXPECT_EQ(differing(withPanel, withoutPanel, shared), 0) << shown->className() << " shows the panel";
        }
        // Without an overlap no pixels would have been compared and the case would pass without
        // testing anything.
        EXPECT_TRUE(overlaps) << "the case opens the legend where the panel stands";
        // Taking the focus away closes the legend, so the next case starts without one.
        manager->setFocus(nullptr);
        drawFrame(*manager);
        EXPECT_FALSE(legend.isVisible());
    }
}

}  // namespace
}  // namespace mappopupoverpanelstest
