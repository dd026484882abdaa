/*
 * Registers one maker each for airport weather, SIGMETs and PIREPs. A maker builds its product on
 * the descriptor manager passed to it and gives ownership to its caller; it captures nothing, so
 * it does not depend on this call's variables.
 */
#include "weather/text/TextProductMakers.h"

#include "weather/data/WxDataManager.h"
#include "weather/text/CAirportWx.h"
#include "weather/text/Pirep.h"
#include "weather/text/Sigmet.h"

void installTextProductMakers(WxDataManager& manager) {
    manager.setProductMaker(WxDataManager::kAirportWx, [](Zava::IWxDescriptorManager* descriptors) {
        return std::make_unique<CAirportWx>(descriptors);
    });
    manager.setProductMaker(WxDataManager::kSigmets, [](Zava::IWxDescriptorManager* descriptors) {
        return std::make_unique<Sigmet>(descriptors);
    });
    manager.setProductMaker(WxDataManager::kPireps, [](Zava::IWxDescriptorManager* descriptors) {
        return std::make_unique<Pirep>(descriptors);
    });
}
