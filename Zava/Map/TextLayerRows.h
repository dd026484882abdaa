#pragma once

#include <memory>
#include <string_view>

class Layer;
struct MapLayerContext;

/// The rows of the layer stack for the text-product, nowcast, aircraft,
/// selected-point and own-ship layers. Each factory binds its layer's data
/// callables to the manager, which they read at each call; a factory answers
/// none while a collaborator (the weather for the nowcast, the main view for
/// the own ship) or a declutter index its layer needs is missing.
namespace TextLayerRows {

std::unique_ptr<Layer> nowcast(MapLayerContext& context, std::string_view name);
std::unique_ptr<Layer> hailLightning(MapLayerContext& context, std::string_view name);
std::unique_ptr<Layer> pireps(MapLayerContext& context, std::string_view name);
std::unique_ptr<Layer> sigmets(MapLayerContext& context, std::string_view name);
std::unique_ptr<Layer> radarFlights(MapLayerContext& context, std::string_view name);
/// Its members are the "Sigmets" and "Pireps" rows, made before it.
std::unique_ptr<Layer> multipleTextProducts(MapLayerContext& context, std::string_view name);
/// The layer names itself.
std::unique_ptr<Layer> airplanes(MapLayerContext& context, std::string_view name);
std::unique_ptr<Layer> selectedNavPoint(MapLayerContext& context, std::string_view name);
std::unique_ptr<Layer> ownship(MapLayerContext& context, std::string_view name);

}  // namespace TextLayerRows
