#pragma once

#include "Zava/Map/Layers/LayerTextProducts.h"

#include <string>

/// Wraps a layer's item loader so that items without a code or without a
/// point never reach the layer: its symbols read the last code and the first
/// point of every item. What is dropped is logged once per load.
LayerTextProducts::LoadItems completeTextItems(LayerTextProducts::LoadItems load, std::string layerName);
