#pragma once

class TextData;

/// New stored data of a tiled text product (PIREPs, SIGMETs): asks the descriptor manager
/// for every coverage tile of the product, with the product as load context, so that the
/// text tile data queue the stored files. The first call covers every stored issue
/// (loaded becomes true), later ones the current time only. A null product does nothing.
void onTextProductData(TextData* product, bool& loaded);
