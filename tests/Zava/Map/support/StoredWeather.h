#pragma once

#include "tests/support/TempPlatformFolders.h"
#include "weather/data/WxDataManager.h"
#include "weather/store/WxDescriptorManager.h"

#include <functional>

namespace kivtest {

/// The program's weather data manager over a store of its own, empty at first: tests
/// store packages through `descriptors` and read the products from `data`. `installMakers`
/// adds product makers (text, convective) before the manager builds its products.
struct StoredWeather {
    explicit StoredWeather(const std::function<void(WxDataManager&)>& installMakers = {}) {
        data.setDescriptorManager(&descriptors);
        if (installMakers) {
            installMakers(data);
        }
        data.activate();
        DataManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        data.Init(param);
    }
    ~StoredWeather() {
        data.deactivate();
        descriptors.joinPurgeThread();
    }
    StoredWeather(const StoredWeather&) = delete;
    StoredWeather& operator=(const StoredWeather&) = delete;

    TempPlatformFolders folders;
    Zava::WxDescriptorManager descriptors;
    WxDataManager data;
};

}  // namespace kivtest
