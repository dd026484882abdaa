#pragma once

class StoredTextFiles;
class TextData;

/// New stored data of a text product (PIREPs, SIGMETs): queues every stored file of the
/// product that it has not read before; loaded becomes true. A null product does nothing.
void onTextProductData(TextData* product, bool& loaded, StoredTextFiles& files);
