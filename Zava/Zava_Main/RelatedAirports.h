#pragma once

#include "Zava/Map/services/AirportInfo.h"
#include "Zava/Map/services/IAirportLists.h"
#include "Zava/Map/services/RelatedAirportsObserver.h"
#include "Zava/Zava_Main/ChangeList.h"
#include "Zava/Zava_Main/GuardedStringList.h"
#include "Zava/Zava_Main/ObserverList.h"
#include "navdata/airac/NavPointInfo.h"
#include "weather/text/MetarReport.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class IWxDownloader;

namespace zuz {
class IConfigManager;
}

/// The pilot's favourite airports, kept across runs, and the airport looked
/// at last. Changes may come from any thread; update() announces them to the
/// observers on the GUI thread. The windows also reach the airport lookups
/// through it, which the owner installs.
class RelatedAirports final : public IAirportLists {
public:
    using SearchCallback = std::function<void(const std::string& text, std::vector<nav::SearchResultEntry>& results)>;
    using AirportInfoCallback = std::function<AirportInfo(const std::string& code)>;
    using AirportWeatherCallback = std::function<AirportWxRecord(const std::string& code)>;
    /// Where the favourites are stored; by default the application state.
    using ConfigSource = std::function<zuz::IConfigManager*()>;

    static constexpr const char* kSection = "Display";
    static constexpr const char* kFavouritesKey = "FavAirports";

    explicit RelatedAirports(ConfigSource config = appState());
    RelatedAirports(const RelatedAirports&) = delete;
    RelatedAirports& operator=(const RelatedAirports&) = delete;

    static ConfigSource appState();

    void setSearchCallback(SearchCallback callback);
    void setAirportInfoCallback(AirportInfoCallback callback);
    void setAirportWeatherCallback(AirportWeatherCallback callback);
    /// Not owned; none unbinds it.
    void setWxDownloader(IWxDownloader* downloader) { mWxDownloader = downloader; }

    /// Leaves the results untouched without a search.
    void searchAirports(const std::string& text, std::vector<nav::SearchResultEntry>& results);
    /// A new record ("nothing known") without a lookup.
    AirportInfo getAirportInfo(const std::string& code);
    /// An empty record without a lookup.
    AirportWxRecord getAirportWeather(const std::string& code);

    /// Only an airport the lookup knows under exactly this code becomes a favourite.
    void addFavoriteAirport(const std::string& code);
    void removeFavoriteAirport(const std::string& code);
    void clearFavoriteAirports();
    bool isFavoriteAirport(const std::string& code) const { return mFavorites.contains(code); }
    std::vector<std::string> getFavoriteAirports() override { return mFavorites.copy(); }
    /// Every favourite is announced as refreshed once in the next update.
    void refreshFavoriteAirports() { mRefreshedFavorites.add(mFavorites.copy()); }

    /// The empty code ends the related airport without a new one.
    void addRelatedAirport(const std::string& code);
    /// Empty when there is none.
    std::string getRelatedAirport() const;

    /// One-shot download of the airport's text weather; nothing without a downloader.
    void requestAirportWeatherUplink(const std::string& code);
    void requestFavoritesWeatherUplink();

    /// An observer stands at most once; it may be removed from its own callback.
    void addObserver(RelatedAirportsObserver* observer) override;
    void removeObserver(RelatedAirportsObserver* observer) override;

    /// GUI thread, every frame: announces the changes, then stores the favourites
    /// and tells the downloader of them when they changed.
    void update();

private:
    void announceRelated();
    void storeFavorites(const std::vector<std::string>& favorites);
    void requestAirports(const std::vector<std::string>& codes);

    const ConfigSource mConfig;

    mutable std::mutex mCallbackMutex;
    SearchCallback mSearchCallback;
    AirportInfoCallback mAirportInfoCallback;
    AirportWeatherCallback mAirportWeatherCallback;

    GuardedStringList mFavorites;
    GuardedStringList mRelated;
    ChangeList mAddedFavorites;
    ChangeList mRemovedFavorites;
    ChangeList mRefreshedFavorites;
    ChangeList mRelatedChanges;

    ObserverList<RelatedAirportsObserver> mObservers;
    std::atomic<IWxDownloader*> mWxDownloader{nullptr};
};
