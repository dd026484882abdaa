/*
 * Builds map layers that know neither the weather data nor the screen: each gets small callables
 * that fetch its items, open a window or report one as open. The callables share the map manager
 * by reference and go through it to the collaborators, so a weather source or screen that is
 * absent at call time turns the call into a no-op. The declutter indexes are different: they are
 * checked once, while the layer is built, and handed over directly. The order of building matters
 * for the combined text layer, which looks up two other layers by name.
 */
#include "Zava/Map/TextLayerRows.h"

#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Map/Layers/LayerAirplanes.h"
#include "Zava/Map/Layers/LayerHailLightning.h"
#include "Zava/Map/Layers/LayerMultipleTextProducts.h"
#include "Zava/Map/Layers/LayerNowcast.h"
#include "Zava/Map/Layers/LayerOwnship.h"
#include "Zava/Map/Layers/LayerPireps.h"
#include "Zava/Map/Layers/LayerRadarATPoints.h"
#include "Zava/Map/Layers/LayerSelectedNavPoint.h"
#include "Zava/Map/Layers/LayerSigmets.h"
#include "Zava/Map/MapLayerStack.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "Zava/Map/services/IMainView.h"
#include "Zava/Map/services/IMapScreen.h"
#include "Zava/Map/services/MapCollaborators.h"
#include "weather/convective/ConRad.h"
#include "weather/convective/Nowcast.h"
#include "weather/data/IWxDataManager.h"
#include "weather/text/Pirep.h"
#include "weather/text/Sigmet.h"

namespace TextLayerRows {

namespace {

constexpr double LABEL_FONT_MILLIMETRES = 4.43;

// Gives null both without a weather manager and when the product under this id is of another type,
// since the dynamic_cast checks the real class. Callers therefore test only the result, and leave
// their output lists as they got them when it is null.
template <typename Product>
Product* productOf(const MapManager& manager, int id) {
    IWxDataManager* weather = manager.getCollaborators().weather;
    return weather != nullptr ? dynamic_cast<Product*>(weather->GetWxProduct(id)) : nullptr;
}

IMapScreen* screenOf(const MapManager& manager) {
    return manager.getCollaborators().screen;
}

// The returned callable keeps a reference to the manager, so the manager must outlive the layer
// that holds it. The screen is looked up when the callable runs, not when it is made.
LayerTextProducts::OpenTextWindow openTextWindow(MapManager& manager) {
    return [&manager](const LayerTextProducts::Items& items, const LatLon& position, int offset,
                      std::uint32_t* clickPosition) {
        IMapScreen* screen = screenOf(manager);
        if (screen == nullptr) {
            return;
        }
        // Hiding has to come before the call below, which fills and shows the same window; the
        // other way round the new items would vanish at once.
        if (screen->isFloatingWindowVisible(IMapScreen::FloatingWindow::TEXT)) {
            screen->hideFloatingWindow(IMapScreen::FloatingWindow::TEXT);
        }
        screen->initializeTextWindow(items, position, offset, clickPosition);
    };
}

// Without a screen the window counts as closed.
LayerTextProducts::IsTextWindowOpen textWindowShown(MapManager& manager) {
    return [&manager] {
        IMapScreen* screen = screenOf(manager);
        return screen != nullptr && screen->isFloatingWindowVisible(IMapScreen::FloatingWindow::TEXT);
    };
}

// For layers that are to treat the text window as closed whatever the screen shows, as the hail
// and lightning layer and the radar flights do.
LayerTextProducts::IsTextWindowOpen never() {
    return [] { return false; };
}

}  // namespace

// The weather manager is tested here only to decide whether the layer is built; productOf tests it
// again at each fetch.
std::unique_ptr<Layer> nowcast(MapLayerContext& context, std::string_view name) {
    if (context.collaborators.weather == nullptr) {
        return nullptr;
    }
    MapManager& manager = context.manager;
    return std::make_unique<LayerNowcast>(
        std::string(name),
        [&manager](LayerNowcast::Cells& forecast, LayerNowcast::Cells& reference) {
            // The argument order changes here: the layer passes the forecast cells first, while
            // the product takes the reference cells first. Both lists have the same type, so the
            // compiler would not notice a swap.
            if (auto* product = productOf<Nowcast>(manager, PRODUCT_NOWCAST)) {
                product->getNowcastPolygons(reference, forecast);
            }
        },
        [&manager] {
            IMapScreen* screen = screenOf(manager);
            return screen != nullptr && screen->isFloatingWindowVisible(IMapScreen::FloatingWindow::LEGEND);
        });
}

// Takes the text product index, where the other text layers here take the symbol index. It needs
// no weather manager to be built; without one its item list simply gets nothing added.
std::unique_ptr<Layer> hailLightning(MapLayerContext& context, std::string_view name) {
    if (context.textProductIndex == nullptr) {
        return nullptr;
    }
    MapManager& manager = context.manager;
    return std::make_unique<LayerHailLightning>(
        std::string(name),
        [&manager](LayerTextProducts::Items& items) {
            if (auto* product = productOf<ConRad>(manager, PRODUCT_CONRAD)) {
                product->getIcons(items);
            }
        },
        never(), *context.textProductIndex);
}

// Differs from the SIGMET factory only in product and layer class. Both open the same text window
// and both see it as open, whichever of them filled it.
std::unique_ptr<Layer> pireps(MapLayerContext& context, std::string_view name) {
    if (context.symbolIndex == nullptr) {
        return nullptr;
    }
    MapManager& manager = context.manager;
    return std::make_unique<LayerPireps>(
        std::string(name),
        [&manager](LayerTextProducts::Items& items) {
            if (auto* product = productOf<Pirep>(manager, PRODUCT_PIREPS)) {
                product->GetPirepVector(items);
            }
        },
        openTextWindow(manager), textWindowShown(manager), *context.symbolIndex);
}

std::unique_ptr<Layer> sigmets(MapLayerContext& context, std::string_view name) {
    if (context.symbolIndex == nullptr) {
        return nullptr;
    }
    MapManager& manager = context.manager;
    return std::make_unique<LayerSigmets>(
        std::string(name),
        [&manager](LayerTextProducts::Items& items) {
            if (auto* product = productOf<Sigmet>(manager, PRODUCT_SIGMETS)) {
                product->GetSigmetVector(items);
            }
        },
        openTextWindow(manager), textWindowShown(manager), *context.symbolIndex);
}

// Reads the same product as the hail and lightning layer but takes its recent flights instead of
// its icons. It can open the text window, yet is told that the window is never open.
std::unique_ptr<Layer> radarFlights(MapLayerContext& context, std::string_view name) {
    if (context.symbolIndex == nullptr) {
        return nullptr;
    }
    MapManager& manager = context.manager;
    return std::make_unique<LayerRadarATPoints>(
        std::string(name),
        [&manager](LayerTextProducts::Items& items) {
            if (auto* product = productOf<ConRad>(manager, PRODUCT_CONRAD)) {
                product->getRecentFlights(items);
            }
        },
        openTextWindow(manager), never(), *context.symbolIndex);
}

std::unique_ptr<Layer> multipleTextProducts(MapLayerContext& context, std::string_view name) {
    // The cast keeps a null from a failed lookup and also gives null for a layer that is no text
    // product layer. Either way this factory answers none, so renaming one of the two rows makes
    // the combined layer disappear without an error.
    auto* sigmetLayer = dynamic_cast<LayerTextProducts*>(context.manager.findLayer("Sigmets"));
    auto* pirepLayer = dynamic_cast<LayerTextProducts*>(context.manager.findLayer("Pireps"));
    if (context.symbolIndex == nullptr || sigmetLayer == nullptr || pirepLayer == nullptr) {
        return nullptr;
    }
    MapManager& manager = context.manager;
    // The new layer receives plain pointers to the two rows, so they must stay alive for as long
    // as it uses them.
    return std::make_unique<LayerMultipleTextProducts>(std::string(name),
                                                       std::vector<LayerTextProducts*>{sigmetLayer, pirepLayer},
                                                       openTextWindow(manager), textWindowShown(manager),
                                                       *context.symbolIndex);
}

// The name is ignored, and the layer gets the manager itself instead of callables.
std::unique_ptr<Layer> airplanes(MapLayerContext& context, std::string_view) {
    if (context.aircraftIndex == nullptr) {
        return nullptr;
    }
    return std::make_unique<LayerAirplanes>(&context.manager, *context.aircraftIndex);
}

// The first callable supplies the selected point, the second opens the window that suits it, and
// the last reads the airport weather switch anew at each call.
std::unique_ptr<Layer> selectedNavPoint(MapLayerContext& context, std::string_view name) {
    if (context.symbolIndex == nullptr) {
        return nullptr;
    }
    MapManager& manager = context.manager;
    return std::make_unique<LayerSelectedNavPoint>(
        std::string(name), getFontByMillimetres(LABEL_FONT_MILLIMETRES), *context.symbolIndex,
        [&manager](std::string& pointName, LatLon& position, LayerSelectedNavPoint::NavPointType& type,
                   AirportInfo& airport) {
            pointName = manager.getSelectedNavPointName();
            position = manager.getSelectedNavPointPosition();
            type = static_cast<LayerSelectedNavPoint::NavPointType>(manager.getSelectedNavPointType());
            IMainView* mainView = manager.getCollaborators().mainView;
            // Only an airport has a weather record to fetch. For other types, or without a main
            // view, the record stays as the layer passed it in.
            if (type == LayerSelectedNavPoint::NavPointType::Airport && mainView != nullptr) {
                mainView->getAirportInfo(pointName, airport);
            }
        },
        [&manager](const AirportInfo& airport, const LatLon& position) {
            IMapScreen* screen = screenOf(manager);
            // The name and type are read again from the manager, so the window follows the
            // selection at the moment of the call, while position and airport record come from the
            // layer. An empty name opens nothing.
            const std::string& pointName = manager.getSelectedNavPointName();
            if (screen == nullptr || pointName.empty()) {
                return;
            }
            const int type = manager.getSelectedNavPointType();
            if (type == static_cast<int>(LayerSelectedNavPoint::NavPointType::Airport)) {
                screen->initializeMetarWindow(position, airport);
            } else {
                // Every type other than airport ends up here with its number unchanged; the
                // window's interface knows 1 as navaid and 2 as waypoint.
                screen->initializeAiracWindow(pointName, position, type);
            }
        },
        [] { return ProductFlags::get(PRODUCT_AIRPORT_WEATHER); });
}

std::unique_ptr<Layer> ownship(MapLayerContext& context, std::string_view name) {
    if (context.collaborators.mainView == nullptr) {
        return nullptr;
    }
    MapManager& manager = context.manager;
    return std::make_unique<LayerOwnship>(std::string(name), [&manager](LatLon& position) {
        // The main view is fetched again at each call, and without one the layer's position keeps
        // its former value.
        if (IMainView* mainView = manager.getCollaborators().mainView) {
            mainView->getOwnPosition(position);
        }
    });
}

}  // namespace TextLayerRows
