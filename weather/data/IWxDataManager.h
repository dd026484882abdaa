#pragma once

#include "weather/data/DataManagerParam.h"

#include <cstdint>

class CBasicData;

/// Hands out the weather products by product id.
class IWxDataManager {
public:
    virtual ~IWxDataManager() = default;
    virtual void Init(const DataManagerParam& param) = 0;
    /// Product ids 0-13; null before the products exist. Other ids throw std::runtime_error.
    virtual CBasicData* GetWxProduct(std::int32_t productId) = 0;
    virtual CBasicData* getAirportWxProduct() = 0;
    /// Runs the periodic update now on the caller's thread (only when a period is set).
    virtual void triggerPeriodicUpdate() = 0;
};
