/*
 * Builds the map's layer stack from a fixed table of 46 rows, the terrain first and the scale
 * last. Each row names a factory, which wires a layer to its shader, texture manager and
 * callbacks, and the map then takes ownership. Weather patches pull their tiles through provider
 * callables, while point layers reach airports, navigation data and reports through the manager. A
 * factory that lacks something it needs returns none and its row is skipped. Row order matters
 * beyond drawing: the radar patches look up a coverage layer by name and borrow its texture
 * manager, so that layer must already exist.
 */
#include "Zava/Map/MapLayerStack.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Utils/LayerTextureManager.h"
#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/Layers/LayerAnimationMark.h"
#include "Zava/Map/Layers/LayerBoxesGrid.h"
#include "Zava/Map/Layers/LayerFavoriteAirports.h"
#include "Zava/Map/Layers/LayerFlightPlan.h"
#include "Zava/Map/Layers/LayerLatLonGrid.h"
#include "Zava/Map/Layers/LayerLegend.h"
#include "Zava/Map/Layers/LayerLightning.h"
#include "Zava/Map/Layers/LayerMetars.h"
#include "Zava/Map/Layers/LayerPatchesCoverage.h"
#include "Zava/Map/Layers/LayerPatchesInterpolation.h"
#include "Zava/Map/Layers/LayerRadar.h"
#include "Zava/Map/Layers/LayerSatellite.h"
#include "Zava/Map/Layers/LayerScale.h"
#include "Zava/Map/Layers/LayerShapeFiles.h"
#include "Zava/Map/Layers/LayerSymbolUniformZoomChanging.h"
#include "Zava/Map/Layers/LayerTerrain.h"
#include "Zava/Map/Layers/LayerTileCoverageBottom.h"
#include "Zava/Map/Layers/LayerTileCoverageRadar.h"
#include "Zava/Map/Layers/LayerTileCoverageTop.h"
#include "Zava/Map/Layers/LayerWind.h"
#include "Zava/Map/Map.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "Zava/Map/TextLayerRows.h"
#include "Zava/Map/services/IAirportLists.h"
#include "Zava/Map/services/IMainView.h"
#include "Zava/Map/services/IMapScreen.h"
#include "Zava/Map/services/MapCollaborators.h"
#include "framework/logger/Logger.h"
#include "navdata/airac/IAiracDataManager.h"
#include "weather/convective/ConRad.h"
#include "weather/data/IWxDataManager.h"
#include "weather/products/Grid2D.h"
#include "weather/products/Grid3D.h"
#include "weather/products/Grid3DFletch.h"
#include "weather/text/CAirportWx.h"

#include <array>
#include <exception>

namespace {

// ---------------------------------------------------------------------------
// Tile providers. Products are looked up at each call: the weather data
// manager makes them after the map.
// ---------------------------------------------------------------------------

CGrid2D<unsigned char>* grid2d(IWxDataManager* weather, int product) {
    // A dynamic_cast of a null pointer gives null, so a product not made yet and one of another
    // type both end as none, without a check of their own.
    return weather != nullptr ? dynamic_cast<CGrid2D<unsigned char>*>(weather->GetWxProduct(product)) : nullptr;
}

// The callable holds the weather pointer it was given at build time, so the weather data manager
// must outlive the layer that owns it. Only the product behind the pointer is looked up afresh.
TileTextureProvider planeProvider(IWxDataManager* weather, int product) {
    return [weather, product](int column, int row, TextureDataInfoUni& info) {
        CGrid2D<unsigned char>* grid = grid2d(weather, product);
        // False tells the caller there is no tile; without a grid, info is left as it came in.
        return grid != nullptr && grid->getCurrentTextureData(column, row, info);
    };
}

/// The "Cb Hazards" product: not a grid itself, it hands out its radar part's planes.
ConRad* conRadOf(IWxDataManager* weather) {
    // The cast picks out the ConRad type itself, because the grid casts used for the other
    // products would not give access to its two planes.
    return weather != nullptr ? dynamic_cast<ConRad*>(weather->GetWxProduct(PRODUCT_CONRAD)) : nullptr;
}

/// The ConRad patches and coverage: the display plane of the ConRad radar tile.
TileTextureProvider conRadRadarProvider(IWxDataManager* weather) {
    // Three rows draw from this one provider: the coverage (5), the turbulence patches (12) and
    // the radar patches (13). A change here shows in all of them.
    return [weather](int column, int row, TextureDataInfoUni& info) {
        ConRad* conRad = conRadOf(weather);
        return conRad != nullptr && conRad->getRadarTexture(column, row, info);
    };
}

/// The ConRad icons: the hazard plane of the ConRad radar tile.
TileTextureProvider conRadIconProvider(IWxDataManager* weather) {
    return [weather](int column, int row, TextureDataInfoUni& info) {
        ConRad* conRad = conRadOf(weather);
        return conRad != nullptr && conRad->getHazardTexture(column, row, info);
    };
}

// The counterpart of planeProvider for products with flight levels: the level comes as an argument
// of each call, so a level change needs no new provider.
LevelTileTextureProvider levelProvider(IWxDataManager* weather, int product) {
    return [weather, product](int column, int row, int level, TextureDataInfoUni& info) {
        // Only CGrid3D of unsigned char is accepted; a product with another cell type gives no
        // tile, just like a missing one.
        auto* grid =
            weather != nullptr ? dynamic_cast<CGrid3D<unsigned char>*>(weather->GetWxProduct(product)) : nullptr;
        return grid != nullptr && grid->getLevelTextureData(column, row, level, info);
    };
}

// Takes a pointer to one of GlState's const getters, from which the shader type is deduced:
// shader(&GlState::getRadarShader) returns whatever pointer type that getter has.
template <typename Shader>
Shader* shader(Shader* (GlState::*get)() const) {
    // Without a GL state the layer is still created, with no shader, so the stack keeps its rows
    // when there is no context.
    return glState != nullptr ? (glState->*get)() : nullptr;
}

/// The view's render target, or none where off-screen drawing is unavailable (the map logs why).
std::shared_ptr<RenderBuffer> renderTarget(MapLayerContext& context) {
    // Checked first so that the map is not asked to create a GL buffer when there is no GL state.
    if (glState == nullptr) {
        return nullptr;
    }
    // getRenderBuffer creates the target on first use and throws when the allocation fails.
    // Catching it here lets the build go on, and the layer gets an empty pointer. The target
    // belongs to the map and is shared, so all interpolation layers are given the same one.
    try {
        return context.map.getRenderBuffer();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Returns a borrowed pointer: the texture manager stays the property of the layer found, which
// therefore has to live as long as the borrower uses it.
LayerTextureManager* textureManagerOf(MapLayerContext& context, std::string_view name) {
    // None when no layer of that name exists yet or when it is not a LayerPatches. The name must
    // match the row's name to the letter.
    auto* layer = dynamic_cast<LayerPatches*>(context.manager.findLayer(name));
    return layer != nullptr ? layer->getTextureManager() : nullptr;
}

// ---------------------------------------------------------------------------
// Row factories.
// ---------------------------------------------------------------------------

template <typename CoverageLayer>
std::unique_ptr<Layer> makeTileCoverage(MapLayerContext& context, std::string_view name) {
    IWxDataManager* weather = context.collaborators.weather;
    // Checked before anything is created, since these layers take the weather data manager in
    // their constructor.
    if (weather == nullptr) {
        return nullptr;
    }
    auto layer = std::make_unique<CoverageLayer>(std::string(name), weather);
    // The same requested tiles object goes to the three tile coverage layers and to both radar
    // patch layers, so they work on common state.
    layer->setRequestedTiles(context.collaborators.requestedTiles);
    return layer;
}

// Shared by rows 4 and 5, which differ in their provider and in allTilesCovered: false for the
// radar, true for ConRad.
std::unique_ptr<Layer> makeCoverage(std::string_view name, TileTextureProvider provider, bool allTilesCovered) {
    auto layer = std::make_unique<LayerPatchesCoverage>(std::string(name), shader(&GlState::getCoverageShader));
    // The layer owns this texture manager, and the radar patches made later get a plain pointer to
    // it through textureManagerOf.
    layer->setTextureManager(std::make_unique<LayerTextureManagerCoverage>(std::move(provider)));
    layer->setAllTilesCovered(allTilesCovered);
    return layer;
}

// Provider is a template parameter because both kinds end up here: icing and turbulence pass a
// provider with a level, the Cb tops and ConRad rows one without.
template <typename Provider>
std::unique_ptr<Layer> makeInterpolation(MapLayerContext& context, std::string_view name, unsigned kind,
                                         Provider provider) {
    // The two shaders come from the context, where build puts them only when there is a GL state,
    // and the render target may be empty for the same reason.
    auto layer = std::make_unique<LayerPatchesInterpolation>(std::string(name), kind, true, context.edgeShader,
                                                             context.interpolationShader, renderTarget(context));
    layer->setTextureManager(std::make_unique<LayerTextureManagerInterpolation>(std::move(provider)));
    return layer;
}

// Joins a patch layer to its coverage layer. Row 10 names "RadarCoverage", made by row 4, and row
// 13 names "ConRad_Radar_Coverage", made by row 5.
std::unique_ptr<Layer> makeRadar(MapLayerContext& context, std::string_view name, TileTextureProvider provider,
                                 std::string_view coverage, bool allTilesCovered) {
    auto layer = std::make_unique<LayerRadar>(std::string(name), shader(&GlState::getRadarShader),
                                              context.collaborators.weather);
    layer->setRequestedTiles(context.collaborators.requestedTiles);
    layer->setTextureManager(std::make_unique<LayerTextureManagerInterpolationCoverageChck>(std::move(provider)));
    // This lookup happens once, at creation. Were the coverage row moved below the radar row, it
    // would find nothing and the radar layer would keep a null pointer.
    layer->setCoverageTextureManager(textureManagerOf(context, coverage));
    // Each pair uses one value for both layers: false for rows 4 and 10, true for rows 5 and 13.
    // Change them together.
    layer->setAllTilesCovered(allTilesCovered);
    return layer;
}

IWxDataManager* weatherOf(MapLayerContext& context) {
    return context.collaborators.weather;
}

std::unique_ptr<Layer> tileCoverageRadar(MapLayerContext& context, std::string_view name) {
    return makeTileCoverage<LayerTileCoverageRadar>(context, name);
}

std::unique_ptr<Layer> tileCoverageBottom(MapLayerContext& context, std::string_view name) {
    return makeTileCoverage<LayerTileCoverageBottom>(context, name);
}

std::unique_ptr<Layer> tileCoverageTop(MapLayerContext& context, std::string_view name) {
    return makeTileCoverage<LayerTileCoverageTop>(context, name);
}

std::unique_ptr<Layer> radarCoverage(MapLayerContext& context, std::string_view name) {
    IWxDataManager* weather = weatherOf(context);
    return weather != nullptr ? makeCoverage(name, planeProvider(weather, PRODUCT_RADAR), false) : nullptr;
}

std::unique_ptr<Layer> conRadRadarCoverage(MapLayerContext& context, std::string_view name) {
    IWxDataManager* weather = weatherOf(context);
    return weather != nullptr ? makeCoverage(name, conRadRadarProvider(weather), true) : nullptr;
}

std::unique_ptr<Layer> satellitePatches(MapLayerContext& context, std::string_view name) {
    IWxDataManager* weather = weatherOf(context);
    if (weather == nullptr) {
        return nullptr;
    }
    auto layer = std::make_unique<LayerSatellite>(std::string(name), shader(&GlState::getSatelliteShader));
    // The same kind of texture manager as the radar patches use, but no coverage texture manager
    // is attached here.
    layer->setTextureManager(
        std::make_unique<LayerTextureManagerInterpolationCoverageChck>(planeProvider(weather, PRODUCT_SATELLITE)));
    return layer;
}

std::unique_ptr<Layer> icingPatches(MapLayerContext& context, std::string_view name) {
    IWxDataManager* weather = weatherOf(context);
    return weather != nullptr ? makeInterpolation(context, name, 4, levelProvider(weather, PRODUCT_ICING)) : nullptr;
}

std::unique_ptr<Layer> turbulencePatches(MapLayerContext& context, std::string_view name) {
    IWxDataManager* weather = weatherOf(context);
    return weather != nullptr ? makeInterpolation(context, name, 2, levelProvider(weather, PRODUCT_TURBULENCE))
                              : nullptr;
}

std::unique_ptr<Layer> cbTopsPatches(MapLayerContext& context, std::string_view name) {
    IWxDataManager* weather = weatherOf(context);
    return weather != nullptr ? makeInterpolation(context, name, 1, planeProvider(weather, PRODUCT_CB_TOPS))
                              : nullptr;
}

std::unique_ptr<Layer> radarPatches(MapLayerContext& context, std::string_view name) {
    IWxDataManager* weather = weatherOf(context);
    return weather != nullptr
               ? makeRadar(context, name, planeProvider(weather, PRODUCT_RADAR), "RadarCoverage", false)
               : nullptr;
}

std::unique_ptr<Layer> lightning(MapLayerContext& context, std::string_view name) {
    IWxDataManager* weather = weatherOf(context);
    if (weather == nullptr) {
        return nullptr;
    }
    auto layer = std::make_unique<LayerLightning>(std::string(name), shader(&GlState::getLightningShader));
    layer->setTextureManager(
        std::make_unique<LayerTextureManagerInterpolation>(planeProvider(weather, PRODUCT_LIGHTNING)));
    return layer;
}

std::unique_ptr<Layer> conRadTurbulencePatches(MapLayerContext& context, std::string_view name) {
    IWxDataManager* weather = weatherOf(context);
    // Same kind number as the forecast turbulence of row 8, but fed by the ConRad radar plane,
    // which has no level.
    return weather != nullptr ? makeInterpolation(context, name, 2, conRadRadarProvider(weather)) : nullptr;
}

std::unique_ptr<Layer> conRadRadarPatches(MapLayerContext& context, std::string_view name) {
    IWxDataManager* weather = weatherOf(context);
    return weather != nullptr ? makeRadar(context, name, conRadRadarProvider(weather), "ConRad_Radar_Coverage", true)
                              : nullptr;
}

std::unique_ptr<Layer> conRadIconPatches(MapLayerContext& context, std::string_view name) {
    IWxDataManager* weather = weatherOf(context);
    return weather != nullptr ? makeInterpolation(context, name, 6, conRadIconProvider(weather)) : nullptr;
}

/// The background; it needs the GL context for its world textures. It follows the manager's plain-map switch.
std::unique_ptr<Layer> terrain(MapLayerContext& context, std::string_view name) {
    // The only factory here that drops its layer without a GL state; the others pass a null shader
    // on instead.
    if (glState == nullptr) {
        return nullptr;
    }
    auto layer = std::make_unique<LayerTerrain>(std::string(name), glState->getTerrainShader(),
                                                glState->getNoTerrainShader());
    // The plain pointer stays valid when the unique_ptr is moved into the map, because the layer
    // itself does not move.
    LayerTerrain* target = layer.get();
    // Applies the current switch first, since the handler set next only hears of later changes.
    target->setPlain(context.manager.isPlainMap());
    // The manager keeps this handler after the build, and it points into the layer. It may be
    // called only while the map still holds that layer.
    context.manager.setPlainMapHandler([target](bool plain) { target->setPlain(plain); });
    return layer;
}

std::unique_ptr<Layer> shapeFiles(MapLayerContext& context, std::string_view name) {
    // The zoom passed is the one at creation; later changes reach the layer through the map's
    // setZoom.
    return context.symbolIndex != nullptr
               ? std::make_unique<LayerShapeFiles>(std::string(name), MapManager::getZoom(), *context.symbolIndex)
               : nullptr;
}

/// The colours are read at creation, after the colour configuration.
std::unique_ptr<Layer> boxesGrid(MapLayerContext& context, std::string_view name, const Color& colour) {
    // The four grid rows (40 to 43) come through here and differ only in name and colour.
    return context.symbolIndex != nullptr
               ? std::make_unique<LayerBoxesGrid>(std::string(name), colour, *context.symbolIndex)
               : nullptr;
}

std::unique_ptr<Layer> quadTreeNodes(MapLayerContext& context, std::string_view name) {
    return boxesGrid(context, name, NamedColors::cyan);
}

std::unique_ptr<Layer> shapefilesGrid(MapLayerContext& context, std::string_view name) {
    return boxesGrid(context, name, NamedColors::green);
}

std::unique_ptr<Layer> textProductsGrid(MapLayerContext& context, std::string_view name) {
    return boxesGrid(context, name, NamedColors::red);
}

std::unique_ptr<Layer> symbolsGrid(MapLayerContext& context, std::string_view name) {
    return boxesGrid(context, name, NamedColors::yellow);
}

std::unique_ptr<Layer> animationMark(MapLayerContext&, std::string_view name) {
    return std::make_unique<LayerAnimationMark>(std::string(name));
}

/// Says once per callable that its collaborator is missing: the map runs without one until the
/// application wires it, and a layer asks at every reload. Copies of the callable share the flag.
class MissingOnce {
public:
    // The text is kept as a pointer and not copied, so pass a string literal or something that
    // lives as long. The flag is on the heap so that a copied callable does not start afresh and
    // log again.
    explicit MissingOnce(const char* what) : mWhat(what), mLogged(std::make_shared<bool>(false)) {}
    void operator()() const {
        // The flag is never reset, so a collaborator that comes and goes again is not reported a
        // second time. Each factory call makes its own flag: the five airport rows can log "main
        // view" up to five times, once each.
        if (!*mLogged) {
            *mLogged = true;
            ZUZ_LOG(zuz::LOG_INFO, zuz::moduleId("CORE"), "Map layer data without " << mWhat);
        }
    }

private:
    const char* mWhat;
    std::shared_ptr<bool> mLogged;
};

// ---------------------------------------------------------------------------
// Point layers. Their callables capture only the manager and read its
// collaborators at each call.
// ---------------------------------------------------------------------------

BitmapFont* labelFont(const MapLayerContext& context) {
    // Read while the layer is being created, so the font has to be set in the manager before the
    // build.
    return context.manager.getLabelFont();
}

// Passed to the layers as a function pointer and not as a value, so they can ask for the present
// state of the flag whenever they need it.
bool airportWeatherOn() {
    return ProductFlags::get(PRODUCT_AIRPORT_WEATHER);
}

bool airportsShown() {
    return ProductFlags::getGroup(GROUP_AIRPORTS_SHOWN);
}

// Holds a reference to the manager, which must outlive the layers. Used by the airport rows and
// the favourites, so a click on either takes the same path.
LayerMetars::AirportClicked selectAirport(MapManager& manager) {
    return [&manager](const std::string& name, const LatLon& position) {
        manager.selectNavPoint(name, position, static_cast<int>(ApplicationDelegate::NavPointType::Airport), true);
    };
}

// One try for one storage type of the wind grid. False means either a product of another type or a
// grid that could not be built; the caller can't tell which.
template <typename Fletch>
bool windGridOf(CBasicData* product, double zoom, int level, double degreesPerPixel, WindInfo& grid) {
    auto* winds = dynamic_cast<Fletch*>(product);
    return winds != nullptr && winds->buildWindGrid(zoom, level, degreesPerPixel, grid);
}

std::unique_ptr<Layer> windSymbols(MapLayerContext& context, std::string_view name) {
    if (weatherOf(context) == nullptr) {
        return nullptr;
    }
    // The callable must hold the manager and not the context, because the context is a local of
    // build and is gone when the layer first asks for data.
    MapManager& manager = context.manager;
    return std::make_unique<LayerWind>(
        std::string(name), [&manager](double zoom, int level, double degreesPerPixel, WindInfo& grid) {
            // Asked again although the factory checked it, because this runs long after creation
            // and the manager's collaborators may have changed.
            IWxDataManager* weather = manager.getCollaborators().weather;
            CBasicData* product = weather != nullptr ? weather->GetWxProduct(PRODUCT_WINDS) : nullptr;
            // The two instantiations are unrelated types, so each needs its own cast. The second
            // is tried only when the first gives false; with no product both casts give null and
            // the result is false.
            return windGridOf<CGrid3DFletch<unsigned char, signed char>>(product, zoom, level, degreesPerPixel,
                                                                          grid) ||
                   windGridOf<CGrid3DFletch<short, short>>(product, zoom, level, degreesPerPixel, grid);
        });
}

// Here the dot zoom comes before the icon zoom, the reverse of airports below. Row 22,
// navPoints<9, 11, 2, Waypoint>, has dot zoom 9, icon zoom 11 and level 2.
template <int DOT_ZOOM, int ICON_ZOOM, int LEVEL, ApplicationDelegate::NavPointType TYPE>
std::unique_ptr<Layer> navPoints(MapLayerContext& context, std::string_view name) {
    if (context.symbolIndex == nullptr) {
        return nullptr;
    }
    MapManager& manager = context.manager;
    // Anything but Navaid is treated as a waypoint, here and for the image. A third type would
    // need its own case in both lines.
    const int kind = TYPE == ApplicationDelegate::NavPointType::Navaid ? nav::kNavaid : nav::kWaypoint;
    const char* image = TYPE == ApplicationDelegate::NavPointType::Navaid ? "navaid.png" : "waypt.png";
    auto query = [&manager, kind, missing = MissingOnce("navigation data")](int level,
                                                                            std::vector<nav::NavPointInfo>& points) {
        if (nav::IAiracDataManager* airac = manager.getCollaborators().airac) {
            // The level is the one the layer passes in, not the template's LEVEL, which goes to
            // the layer's constructor. Without navigation data the points stay as the caller
            // passed them.
            airac->getCachedNavPoints(level, points, {kind});
        } else {
            missing();
        }
    };
    auto select = [&manager](const std::string& ident, const LatLon& position,
                             ApplicationDelegate::NavPointType type) {
        manager.selectNavPoint(ident, position, static_cast<int>(type), true);
    };
    // The constructor takes the dot zoom alone and the icon zoom together with its image, so the
    // two numbers can't be told apart by type; check their order when changing a row.
    return std::make_unique<LayerSymbolUniformZoomChanging>(
        std::string(name), labelFont(context), MapManager::getZoom(), DOT_ZOOM,
        LayerSymbolUniformZoomChanging::IconSpec{ICON_ZOOM, image}, query, select, LEVEL, TYPE,
        *context.symbolIndex);
}

// Icon zoom first, then dot zoom: row 27, airports<10, 8, 5>, has icon zoom 10, dot zoom 8 and
// level 5. Swapping the two compiles without complaint.
template <int ICON_ZOOM, int DOT_ZOOM, int LEVEL>
std::unique_ptr<Layer> airports(MapLayerContext& context, std::string_view name) {
    if (context.symbolIndex == nullptr) {
        return nullptr;
    }
    MapManager& manager = context.manager;
    auto load = [&manager, missing = MissingOnce("main view")](int level, LayerMetars::Airports& out) {
        // The view is fetched at each load, so a main view wired after the build is picked up at
        // the next reload. Until then the output is left untouched.
        if (IMainView* view = manager.getCollaborators().mainView) {
            view->getAirportsWithWeather(level, out);
        } else {
            missing();
        }
    };
    return std::make_unique<LayerMetars>(std::string(name), labelFont(context), MapManager::getZoom(), ICON_ZOOM,
                                         DOT_ZOOM, load, selectAirport(manager), &airportWeatherOn, &airportsShown,
                                         LEVEL, *context.symbolIndex);
}

std::unique_ptr<Layer> favoriteAirports(MapLayerContext& context, std::string_view name) {
    if (context.symbolIndex == nullptr) {
        return nullptr;
    }
    MapManager& manager = context.manager;
    // False covers three cases alike: no weather data manager, an airport product that is missing
    // or of another type, and no report for this airport.
    auto report = [&manager](const std::string& ident, MetarInfo& info) {
        IWxDataManager* weather = manager.getCollaborators().weather;
        auto* airportWx = weather != nullptr ? dynamic_cast<CAirportWx*>(weather->getAirportWxProduct()) : nullptr;
        return airportWx != nullptr && airportWx->GetMetarInfo(ident, info);
    };
    auto favourites = [&manager, missing = MissingOnce("airport lists")](std::vector<std::string>& out) {
        IAirportLists* lists = manager.getCollaborators().airportLists;
        // Assigns in both cases, so without airport lists the output is emptied and no old
        // favourites remain. The navigation and airport queries above differ: they leave their
        // output alone.
        out = lists != nullptr ? lists->getFavoriteAirports() : std::vector<std::string>{};
        if (lists == nullptr) {
            missing();
        }
    };
    // Needs no weather to be created; without it the layer exists and its report callable answers
    // false.
    return std::make_unique<LayerFavoriteAirports>(std::string(name), labelFont(context), context.collaborators.airac,
                                                   report, favourites, selectAirport(manager), &airportWeatherOn,
                                                   *context.symbolIndex);
}

std::unique_ptr<Layer> latLonGrid(MapLayerContext&, std::string_view name) {
    return std::make_unique<LayerLatLonGrid>(std::string(name));
}

/// A click samples the products; while the observation slider plays, the click only stops it.
std::unique_ptr<Layer> legend(MapLayerContext& context, std::string_view name) {
    MapManager& manager = context.manager;
    auto enabled = [&manager](LayerLegend::EnabledProducts& products) { manager.getEnabledProducts(products); };
    auto show = [&manager, missing = MissingOnce("map screen")](const LatLon& position,
                                                                LayerLegend::EnabledProducts& products) {
        IMapScreen* screen = manager.getCollaborators().screen;
        // The screen is tested before the playback call, which needs it; without one the click has
        // no effect but the single log line.
        if (screen == nullptr) {
            missing();
            return;
        }
        // True means the call stopped a running playback, and the click is then used up. Opening
        // the legend window first would lose that distinction.
        if (screen->stopObservationsPlayback(true)) {
            return;
        }
        screen->initializeLegendWindow(position, products);
    };
    return std::make_unique<LayerLegend>(std::string(name), context.collaborators.weather, enabled, show);
}

std::unique_ptr<Layer> scale(MapLayerContext&, std::string_view name) {
    return std::make_unique<LayerScale>(std::string(name));
}

// The row's name is not used: the manager creates this layer and decides what it is called.
std::unique_ptr<Layer> flightPlan(MapLayerContext& context, std::string_view) {
    return context.symbolIndex != nullptr ? context.manager.createFlightPlanLayer(*context.symbolIndex) : nullptr;
}

// ---------------------------------------------------------------------------
// The stack, in draw order. Keep the rows sorted by number; each factory gets
// the row's name. The weather rows need the weather data manager and are left
// out without one.
// ---------------------------------------------------------------------------
const std::array<MapLayerRow, 46> ROWS = {{
    {1, "Terrain", &terrain},
    {2, "Tile coverage fake Radar", &tileCoverageRadar},
    {3, "Tile coverage bottom", &tileCoverageBottom},
    {4, "RadarCoverage", &radarCoverage},
    {5, "ConRad_Radar_Coverage", &conRadRadarCoverage},
    {6, "Satellite_Patches", &satellitePatches},
    {7, "Icing_Patches", &icingPatches},
    {8, "Turbulence_Patches", &turbulencePatches},
    {9, "CbTops_Patches", &cbTopsPatches},
    {10, "Radar_Patches", &radarPatches},
    {11, "Lightning", &lightning},
    {12, "ConRad_Turbulence_Patches", &conRadTurbulencePatches},
    {13, "ConRad_Radar_Patches", &conRadRadarPatches},
    {14, "ConRad_Icon_Patches", &conRadIconPatches},
    {15, "Wind_Symbols", &windSymbols},
    {16, "Nowcast", &TextLayerRows::nowcast},
    {17, "Shapefiles", &shapeFiles, true},
    {18, "Conrad_HailLightning", &TextLayerRows::hailLightning},
    {19, "Tile coverage top/texts", &tileCoverageTop},
    {20, "LatLonGrid", &latLonGrid},
    {21, "Legend", &legend, true},
    {22, "WaypointsLevel2", &navPoints<9, 11, 2, ApplicationDelegate::NavPointType::Waypoint>},
    {23, "WaypointsLevel1", &navPoints<7, 9, 1, ApplicationDelegate::NavPointType::Waypoint>},
    {24, "NavaidsLevel3", &navPoints<9, 11, 3, ApplicationDelegate::NavPointType::Navaid>},
    {25, "NavaidsLevel2", &navPoints<7, 9, 2, ApplicationDelegate::NavPointType::Navaid>},
    {26, "NavaidsLevel1", &navPoints<5, 7, 1, ApplicationDelegate::NavPointType::Navaid>},
    {27, "AirportsLevel5", &airports<10, 8, 5>},
    {28, "AirportsLevel4", &airports<10, 8, 4>},
    {29, "AirportsLevel3", &airports<8, 6, 3>},
    {30, "AirportsLevel2", &airports<6, 4, 2>},
    {31, "AirportsLevel1", &airports<4, 0, 1>},
    {32, "Pireps", &TextLayerRows::pireps},
    {33, "Sigmets", &TextLayerRows::sigmets},
    {34, "ConRad Radar Flights", &TextLayerRows::radarFlights},
    {35, "Text products multiple", &TextLayerRows::multipleTextProducts},
    {36, "Favorite airports", &favoriteAirports},
    {37, "FlightPlan", &flightPlan},
    {38, "LayerAirplanes", &TextLayerRows::airplanes},
    {39, "Selected NavPoint", &TextLayerRows::selectedNavPoint},
    {40, "Quad tree nodes", &quadTreeNodes},
    {41, "Shapefiles bboxes grid", &shapefilesGrid},
    {42, "Text products bboxes grid", &textProductsGrid},
    {43, "Symbols bboxes grid", &symbolsGrid},
    {44, "Ownship", &TextLayerRows::ownship},
    {45, "Animation mark", &animationMark},
    {46, "Scale", &scale},
}};

}  // namespace

// The span points at a table with static storage, so it stays valid after the call. The table's
// size is written out: a new row needs the 46 raised, and a number too high would leave empty rows
// whose null factory build would still call.
std::span<const MapLayerRow> MapLayerStack::rows() {
    return ROWS;
}

// Only appends: layers already in the map stay below the new ones. The manager's map, indexes,
// font and collaborators must be ready, as the factories read them during the loop.
void MapLayerStack::build(MapManager& manager) {
    Map& map = manager.getMap();
    // Lives only for this call. Factories may copy pointers out of it but must not keep a
    // reference to the context itself.
    MapLayerContext context{manager, map, manager.getCollaborators()};
    context.symbolIndex = &manager.getSymbolIndex();
    context.textProductIndex = &manager.getTextProductIndex();
    context.aircraftIndex = &manager.getAircraftIndex();
    // Fetched once here, so all interpolation layers share the same two shaders.
    if (glState != nullptr) {
        context.edgeShader = glState->getEdgeShader();
        context.interpolationShader = glState->getInterpolationShader();
    }
    // The table position decides the draw order; the row number is not read here, so a row put in
    // the wrong place is not sorted back.
    for (const MapLayerRow& row : rows()) {
        std::unique_ptr<Layer> layer = row.make(context, row.name);
        // A skipped row leaves no gap or placeholder, so a layer's index in the map can be lower
        // than its row number less one. Find layers by name, not by number.
        if (!layer) {
            continue;
        }
        // The local pointer is empty after the move, so the reference returned by the map is what
        // the next step uses.
        Layer& added = map.addLayer(std::move(layer));
        // Set for rows 17 and 21. The other layers keep the visibility their constructor gave
        // them, since nothing here hides a layer.
        if (row.shownAtCreation) {
            added.setVisible(true);
        }
    }
}
