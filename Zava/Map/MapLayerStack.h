#pragma once

#include <memory>
#include <span>
#include <string_view>

class DeclutterIndex;
class EdgeShader;
class InterpolationShader;
class Layer;
class Map;
class MapManager;
struct MapCollaborators;

/// What the rows of the layer stack are built from: the manager and its
/// collaborators, and the drawing resources the patch layers share (the
/// view's render target comes from the map, made on first request).
struct MapLayerContext {
    MapManager& manager;
    Map& map;
    const MapCollaborators& collaborators;
    /// None without a GL state.
    EdgeShader* edgeShader = nullptr;
    InterpolationShader* interpolationShader = nullptr;
    /// Declutter index A of the symbol and shapefile layers; none while the map has no indexes.
    DeclutterIndex* symbolIndex = nullptr;
    /// Index B of the hail and lightning cells and index C of the dispatcher's aircraft; none as above.
    DeclutterIndex* textProductIndex = nullptr;
    DeclutterIndex* aircraftIndex = nullptr;
};

/// One row of the moving map's layer stack: its place in the draw order, its
/// name and how it is made. A factory that answers none (its collaborator is
/// missing) leaves the row out.
struct MapLayerRow {
    int number;
    std::string_view name;
    /// Gets the row's name to give the layer.
    std::unique_ptr<Layer> (*make)(MapLayerContext& context, std::string_view name);
    /// Shown right after creation; every other layer keeps its constructor's state.
    bool shownAtCreation = false;
};

/// The layer stack of the moving map as one table of rows in draw order. Rows
/// of layers not built yet are simply absent; the map manager finds its layers
/// by name, so a missing one is skipped wherever it is switched.
class MapLayerStack {
public:
    static std::span<const MapLayerRow> rows();
    /// Appends every row's layer to the manager's map, in row order.
    static void build(MapManager& manager);
};
