/*
 * Hands the data manager one factory for each of four products. Three of them need only the
 * descriptor manager passed in, while the combining product also fetches its parts from the data
 * manager.
 */
#include "weather/convective/ConvectiveProductMakers.h"

#include "weather/convective/ConRad.h"
#include "weather/convective/Nowcast.h"
#include "weather/convective/RadarArpts.h"
#include "weather/data/WxDataManager.h"

void installConvectiveProductMakers(WxDataManager& manager) {
    manager.setProductMaker(WxDataManager::kNowcast, [](Zava::IWxDescriptorManager* descriptors) {
        return std::make_unique<Nowcast>(descriptors);
    });
    manager.setProductMaker(WxDataManager::kConRadIcons, [](Zava::IWxDescriptorManager* descriptors) {
        return std::make_unique<ConRadIcon_01>(descriptors);
    });
    manager.setProductMaker(WxDataManager::kRadarAirports, [](Zava::IWxDescriptorManager* descriptors) {
        return std::make_unique<RadarArpts>(descriptors);
    });
    // The manager builds the parts before the product that routes to them.
    WxDataManager* const owner = &manager;
    // The parts are looked up when this maker runs, so the captured manager must still exist then.
    // A part that is absent or of another type reaches the constructor as null.
    manager.setProductMaker(WxDataManager::kConRad, [owner](Zava::IWxDescriptorManager* descriptors) {
        return std::make_unique<ConRad>(
            descriptors, dynamic_cast<CGrid2D<unsigned char>*>(owner->productAt(WxDataManager::kConRadGrid)),
            dynamic_cast<ConRadIcon<unsigned char>*>(owner->productAt(WxDataManager::kConRadIcons)),
            dynamic_cast<RadarArpts*>(owner->productAt(WxDataManager::kRadarAirports)));
    });
}
