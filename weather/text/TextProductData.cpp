#include "weather/text/TextProductData.h"

#include "framework/time/CurrentTime.h"
#include "weather/store/IWxDescriptorManager.h"
#include "weather/text/TextData.h"

#include <string>
#include <vector>

void onTextProductData(TextData* product, bool& loaded) {
    if (product == nullptr || product->getDescriptorManager() == nullptr) {
        return;
    }
    Zava::IWxDescriptorManager& manager = *product->getDescriptorManager();
    const std::string& name = product->getDownloadName();
    std::vector<std::int64_t> times;
    if (loaded) {
        times.push_back(currentTime());
    } else {
        manager.getIssueTimes(name, times);
        loaded = true;
    }
    for (int row = 0; row < CBasicData::kRows; ++row) {
        for (int column = 0; column < CBasicData::kColumns; ++column) {
            const std::string tileId = "2" + std::to_string(row) + "-" + std::to_string(column);
            for (const std::int64_t time : times) {
                manager.getTileData(name, time, time, tileId, product);
            }
        }
    }
}
