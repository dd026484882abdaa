/*
 * Replaces the weather downloader with one that fetches nothing: requests are appended to public
 * lists or counted, and queries are answered from fields the test fills in. There is no locking,
 * so the calls and the checks belong on one thread.
 */
#pragma once

#include "weather/download/IWxDownloader.h"

#include <string>
#include <vector>

namespace apptest {

/// Keeps what it is asked; GUI-thread tests only.
class FakeWxDownloader final : public IWxDownloader {
public:
    void start() override { ++starts; }
    void Download(bool force) override { downloads.push_back(force); }
    void setCoverage(const std::string&) override {}
    void setProducts(const std::vector<WxProductSetting>&) override {}
    void setRequestedItems(const WxItemsBySource& items) override { requested.push_back(items); }
    void setFavouriteItems(const WxItemsBySource& items) override { favourites.push_back(items); }
    void setSuspended(bool) override {}
    void setSingleMode(bool) override {}
    // Answers with what the test put into coverage. setCoverage drops its argument, so a value set
    // through the interface does not come back here; the same holds for products.
    void getCoverage(std::vector<std::string>& tiles) override { tiles = coverage; }
    void getProducts(std::vector<WxProductSetting>& out) override { out = products; }
    void readSettings() override { ++settingsReads; }
    std::uint32_t estimateDownloadSize(const WxSourceSpans& sources, const std::vector<std::string>& tiles) override {
        // Keeps the arguments of each call and returns the preset number whatever they are, so a
        // test can recognize it where the estimate is used.
        estimated.emplace_back(sources, tiles);
        return estimate;
    }

    std::uint32_t estimate = 4711;
    std::vector<std::string> coverage;
    int starts = 0;
    int settingsReads = 0;
    std::vector<bool> downloads;
    std::vector<WxItemsBySource> requested;
    std::vector<WxItemsBySource> favourites;
    std::vector<WxProductSetting> products;
    std::vector<std::pair<WxSourceSpans, std::vector<std::string>>> estimated;
};

}  // namespace apptest
