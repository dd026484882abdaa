#pragma once

#include "framework/config/WxProductSettings.h"
#include "weather/records/WxProductCatalogue.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

/// Source types with a list of item ids each (airports, PIREP ids, ...).
using WxItemsBySource = std::map<WPDSource::Type, std::vector<std::string>>;
/// (source type, minutes) pairs of a size estimate.
using WxSourceSpans = std::vector<std::pair<WPDSource::Type, std::int32_t>>;

/// Decides when weather is fetched and what is asked for; the screens and the
/// application core reach the downloader through it.
class IWxDownloader {
public:
    virtual ~IWxDownloader() = default;

    /// Creates the download thread the first time; afterwards only wakes it.
    virtual void start() = 0;
    /// Asks for one download; a forced one asks only for the favourite items.
    virtual void Download(bool force) = 0;
    /// Tile ids separated by ",".
    virtual void setCoverage(const std::string& tiles) = 0;
    virtual void setProducts(const std::vector<WxProductSetting>& products) = 0;
    /// Items asked for once, by the next download instead of the active products.
    virtual void setRequestedItems(const WxItemsBySource& items) = 0;
    virtual void setFavouriteItems(const WxItemsBySource& items) = 0;
    /// While suspended, start and Download do nothing.
    virtual void setSuspended(bool suspended) = 0;
    /// One reply for the whole request instead of one per frame.
    virtual void setSingleMode(bool single) = 0;
    virtual void getCoverage(std::vector<std::string>& tiles) = 0;
    /// In ascending source type.
    virtual void getProducts(std::vector<WxProductSetting>& products) = 0;
    virtual void readSettings() = 0;
    /// Bytes a download of the sources over the tiles is expected to take; 0 when unknown.
    virtual std::uint32_t estimateDownloadSize(const WxSourceSpans& sources, const std::vector<std::string>& tiles) = 0;
};
