#pragma once

class CAircraftState;
class IWxDataManager;
class IWxDownloader;

namespace fpln {
class IFplManager;
}
namespace nav {
class IAiracDataManager;
}
namespace preflight {
class IPreflightBriefingManager;
}

/// The services the main view borrows; every one is required.
struct ZavaViewMainParam {
    CAircraftState* ownAircraft = nullptr;
    IWxDataManager* wxDataManager = nullptr;
    IWxDownloader* wxDownloader = nullptr;
    nav::IAiracDataManager* airacDataManager = nullptr;
    fpln::IFplManager* fplManager = nullptr;
    /// Only checked to be there: the main view does not use it.
    preflight::IPreflightBriefingManager* preflightBriefingManager = nullptr;
};
