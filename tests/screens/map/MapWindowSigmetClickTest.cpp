/*
 * Feeds one SIGMET through the weather store into the map and checks the text window that a tap on
 * its symbol opens. SetUp builds a package around the present hour, stores it, waits for the text
 * product to take it in and only then creates the window manager and sets the view. The test finds
 * the symbol in the map's layers, taps it, shifts the map's centre and finally taps near a far
 * corner. TearDown takes the objects apart in the order window manager, map, weather data, so the
 * map is gone before the data it was given is deactivated.
 */
#include "Zava/Map/Layers/LayerTextProducts.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "framework/time/CurrentTime.h"
#include "screens/floating/TextFloatingWindow.h"
#include "screens/map/ZavaWindowManagerImplementation.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "tests/support/gui/GuiDriver.h"
#include "weather/data/WxDataManager.h"
#include "weather/store/WxDescriptorManager.h"
#include "weather/text/TextData.h"
#include "weather/text/TextProductMakers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

namespace mapwindowsigmetclicktest {
namespace {

/// "YYMMDDhhmm" in UTC, as the text products write times.
std::string minuteText(std::int64_t seconds) {
    // For 1706788800 the result is "2402011200", ten characters, which fit the buffer with their
    // terminator. gmtime_r keeps the machine's time zone out of it.
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm fields{};
    gmtime_r(&time, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%y%m%d%H%M", &fields);
    return text;
}

/// The pilot screen at 1280 x 800 over a stored severe-turbulence SIGMET above
/// Bohemia; the window manager is the map's screen.
class MapWindowSigmetClickTest : public kivtest::WindowManagerFixture {
protected:
    MapWindowSigmetClickTest() : WindowManagerFixture(1280, 800) {}

    MapCollaborators mapCollaborators() override {
        MapCollaborators collaborators;
        collaborators.screen = manager.get();
        collaborators.weather = &data;
        return collaborators;
    }

    void SetUp() override {
        WindowManagerFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before going on.
        if (IsSkipped()) {
            return;
        }
        data.setDescriptorManager(&descriptors);
        installTextProductMakers(data);
        data.activate();
        DataManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        data.Init(param);
        // Integer division cuts the time down to the full hour: 1706790000, 12:20 UTC, gives
        // 1706788800, 12:00 UTC. The end lies 21600 s, six hours, later, so the present time falls
        // inside the span.
        const std::int64_t issue = currentTime() / 3600 * 3600;
        const std::int64_t end = issue + 21600;
        kivtest::WxPackageBuilder package;
        package.storeOnly();
        package.tile("Sigmetsi", issue, issue, end,
                     {"26-6",
                      minuteText(end) + "\n4\n13.0 49.2\n16.0 49.2\n16.0 50.6\n13.0 50.6\n"
                                        "LKAA SIGMET 2 VALID X\nPRAHA FIR SEV TURB FCST\n",
                      false, "", "", ""});
        const std::string bytes = package.bytes();
        descriptors.storeReceivedData(bytes.data(), bytes.size());
        auto* sigmets = dynamic_cast<TextData*>(data.GetWxProduct(PRODUCT_SIGMETS));
        ASSERT_NE(sigmets, nullptr);
        // The product may still be working on the stored package; the limit turns an endless wait
        // into a failed test.
        ASSERT_TRUE(sigmets->waitUntilIdle(std::chrono::seconds(10)));
        sigmets->setTime(issue + 60);

        makeWindowManager(1280, 800);
        drawFrame(*manager);
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
        mapManager()->setZoom(7.0);
        // The centre, latitude 49.5 and longitude 14.0, lies inside the SIGMET's area of 13.0 to
        // 16.0 east and 49.2 to 50.6 north, so the area is in view.
        mapManager()->setCenter(49.5, 14.0);
        mapManager()->setProductState(PRODUCT_SIGMETS, true);
        for (int frame = 0; frame < 3; ++frame) {
            drawFrame(*manager);
        }
    }

    void TearDown() override {
        manager.reset();
        map.reset();
        data.deactivate();
        WindowManagerFixture::TearDown();
    }

    /// The screen point of a map position.
    Gui::Point onScreen(const LatLon& position) const {
        double x = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(position.latitude, position.longitude, x, y);
        const Gui::MapWindow& window = manager->getMapWindow();
        return {window.left() + static_cast<int>(std::lround(x)), window.bottom() + static_cast<int>(std::lround(y))};
    }

    /// Where the SIGMET's symbol stands on the map.
    LatLon sigmetSymbol() {
        for (const auto& layer : map->getMap().getLayers()) {
            // Both the layer's class and its name have to match, and a layer without symbols is
            // passed over so that front() has something to return.
            if (const auto* text = dynamic_cast<const LayerTextProducts*>(layer.get());
                text != nullptr && layer->getName() == "Sigmets" && !text->getSymbols().empty()) {
                return text->getSymbols().front()->getPosition();
            }
        }
        // ADD_FAILURE does not end the function, so a default position is returned and the test
        // goes on, already marked as failed.
        ADD_FAILURE() << "no SIGMET symbol on the map";
        return {};
    }

    kivtest::TempPlatformFolders folders;
    Zava::WxDescriptorManager descriptors;
    WxDataManager data;
};

TEST_F(MapWindowSigmetClickTest, ATapOnTheSigmetOpensTheTextWindowThatFollowsTheMapAndHidesOnATapElsewhere) {
    const LatLon symbol = sigmetSymbol();
    kivtest::GuiDriver driver(*manager);
    const Gui::Point tap = onScreen(symbol);
    driver.click(tap.x, tap.y);
    drawFrame(*manager);
    Gui::TextFloatingWindow& text = manager->getTextFloatingWindow();
    ASSERT_TRUE(text.isVisible());
    ASSERT_EQ(text.getProducts().size(), 1u);
    EXPECT_NE(text.getProducts().front().body.find("SEV TURB"), std::string::npos);
    EXPECT_EQ(text.getHazardIcons().size(), 1u) << "the turbulence phenomenon's icon";
    const Gui::Point anchor = text.getAnchorScreen();
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(symbol.latitude, symbol.longitude, x, y);
    EXPECT_NEAR(anchor.x, x, 1.0);
    EXPECT_NEAR(anchor.y, y, 1.0);

    // Moving the centre 0.6 degrees east shifts the symbol to the left on the screen, so a text
    // window that stayed put would fail both checks below.
    mapManager()->setCenter(49.5, 14.6);
    for (int frame = 0; frame < 3; ++frame) {
        drawFrame(*manager);
    }
    MapManager::latLonToScreen(symbol.latitude, symbol.longitude, x, y);
    EXPECT_NEAR(text.getAnchorScreen().x, x, 1.0) << "the window follows the map";
    EXPECT_NE(text.getAnchorScreen().x, anchor.x);

    const Gui::MapWindow& window = manager->getMapWindow();
    driver.click(window.left() + window.width() - 20, window.bottom() + 20);
    drawFrame(*manager);
    EXPECT_FALSE(text.isVisible());
}

}  // namespace
}  // namespace mapwindowsigmetclicktest
