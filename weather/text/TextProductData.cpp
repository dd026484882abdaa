/*
 * Passes a product's newly stored files to its decoding queue; loaded is set even when there were
 * none, but stays unchanged without a product or manager.
 */
#include "weather/text/TextProductData.h"

#include "weather/text/StoredTextFiles.h"
#include "weather/text/TextData.h"

#include <string>
#include <vector>

void onTextProductData(TextData* product, bool& loaded, StoredTextFiles& files) {
    if (product == nullptr || product->getDescriptorManager() == nullptr) {
        return;
    }
    for (const std::string& path : files.takeNew(*product->getDescriptorManager(), product->getDownloadName())) {
        // TextData::onTileFile ignores the frame time, so -1 is a mere filler.
        product->onTileFile(path, -1);
    }
    loaded = true;
}
