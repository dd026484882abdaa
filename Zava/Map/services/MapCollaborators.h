#pragma once

#include <functional>
#include <string>
#include <vector>

class IAirportLists;
class IMainView;
class IMapScreen;
class IWxDataManager;
class MapManager;

namespace nav {
class IAiracDataManager;
}

/// Everything the map manager works with, none owned and each optional: a map
/// without a screen, data or airport lists still keeps its view and draws.
struct MapCollaborators {
    IMapScreen* screen = nullptr;
    IWxDataManager* weather = nullptr;
    nav::IAiracDataManager* airac = nullptr;
    IMainView* mainView = nullptr;
    IAirportLists* airportLists = nullptr;
    /// Fills in the ids of the coverage tiles the weather download asks for; empty: every tile.
    std::function<void(std::vector<std::string>&)> requestedTiles;
    /// Builds the layer stack in place of MapManager::createLayers; empty: createLayers.
    std::function<void(MapManager&)> buildLayers;
};
