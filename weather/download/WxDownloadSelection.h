#pragma once

#include "weather/download/IWxDownloader.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

/// The settings one download pass works on, copied out of the downloader.
struct WxDownloadInputs {
    std::map<WPDSource::Type, WxProductSetting> products;
    WxItemsBySource requestedItems;
    WxItemsBySource favouriteItems;
    std::vector<std::string> coverageTiles;
    bool favouriteAirports = false;
};

/// What one download pass asks for, before the store strikes out what it holds.
struct WxDownloadSelection {
    std::map<WPDSource::Type, WxProductSetting> products;
    std::vector<std::string> coverageTiles;
    WxItemsBySource items;
};

/// Picks the sources of one pass: the one-off requested items when there are any;
/// otherwise the active products (not on a forced download) and then the favourite
/// items (on a forced download or with the favourite-airport switch on).
class WxDownloadSelector {
public:
    /// Whether a source may be requested at all (customization).
    using SourceFilter = std::function<bool(WPDSource::Type)>;

    static WxDownloadSelection select(const WxDownloadInputs& inputs, bool force, const SourceFilter& allowed);
};
