/*
 * Passes the name to the base layer and keeps the font pointer for subclasses.
 */
#include "Zava/Map/Layers/LayerSymbols.h"

LayerSymbols::LayerSymbols(std::string name, const BitmapFont* labelFont)
    : Layer(std::move(name)), mLabelFont(labelFont) {}
