#pragma once

#include "Zava/Map/Layers/LayerTextProducts.h"

#include <string>

/// What a layer's symbols read of every item: the first point, and mostly the last code too.
enum class TextItemNeeds { CODE_AND_POINT, POINT };

/// Wraps a layer's item loader so that items lacking what the layer's symbols
/// read never reach the layer. What is dropped is logged once per load.
LayerTextProducts::LoadItems completeTextItems(LayerTextProducts::LoadItems load, std::string layerName,
                                               TextItemNeeds needs = TextItemNeeds::CODE_AND_POINT);
