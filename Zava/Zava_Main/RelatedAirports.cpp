/*
 * Keeps a set of favourite airport codes and the related airport, and turns changes to them into
 * observer calls, a stored setting and weather download requests. The mutating methods alter a
 * list at once and note the code in a matching change list; nobody is told until update() takes
 * those change lists. It announces them first, then writes the favourites to the config and passes
 * them to the downloader. Airport lookups are forwarded to installed callbacks, and adding a
 * favourite depends on one of them.
 */
#include "Zava/Zava_Main/RelatedAirports.h"

#include "framework/config/IConfigManager.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "weather/download/IWxDownloader.h"

#include <utility>

namespace {
// The airport text products: METARs, D-ATIS and TAFs.
constexpr WPDSource::Type kMetars = 3;
constexpr WPDSource::Type kDatis = 1;
constexpr WPDSource::Type kTafs = 7;

// All three products are requested for the same codes. An empty list still yields three entries,
// each without codes.
WxItemsBySource airportProducts(const std::vector<std::string>& codes) {
    return WxItemsBySource{{kMetars, codes}, {kDatis, codes}, {kTafs, codes}};
}

// The separator goes in only once there is text before it, so EDDF and KJFK give "EDDF;KJFK", one
// code stands alone, and no codes give an empty string.
std::string joined(const std::vector<std::string>& codes) {
    std::string text;
    for (const std::string& code : codes) {
        if (!text.empty()) {
            text += ';';
        }
        text += code;
    }
    return text;
}
}  // namespace

RelatedAirports::RelatedAirports(ConfigSource config) : mConfig(std::move(config)) {}

// Returns a function rather than the manager itself, so the manager is looked up at each store and
// not when this object is built.
RelatedAirports::ConfigSource RelatedAirports::appState() {
    return [] { return static_cast<zuz::IConfigManager*>(getAppConfigManager()); };
}

void RelatedAirports::setSearchCallback(SearchCallback callback) {
    const std::lock_guard lock(mCallbackMutex);
    mSearchCallback = std::move(callback);
}

void RelatedAirports::setAirportInfoCallback(AirportInfoCallback callback) {
    const std::lock_guard lock(mCallbackMutex);
    mAirportInfoCallback = std::move(callback);
}

void RelatedAirports::setAirportWeatherCallback(AirportWeatherCallback callback) {
    const std::lock_guard lock(mCallbackMutex);
    mAirportWeatherCallback = std::move(callback);
}

void RelatedAirports::searchAirports(const std::string& text, std::vector<nav::SearchResultEntry>& results) {
    SearchCallback search;
    {
        // Only the copy is made under the lock. The callback runs after its release, so a slow
        // search blocks no setter and a callback may itself install another without deadlock. A
        // call already under way carries on with the callback it copied.
        const std::lock_guard lock(mCallbackMutex);
        search = mSearchCallback;
    }
    if (search) {
        search(text, results);
    }
}

AirportInfo RelatedAirports::getAirportInfo(const std::string& code) {
    AirportInfoCallback lookup;
    {
        const std::lock_guard lock(mCallbackMutex);
        lookup = mAirportInfoCallback;
    }
    return lookup ? lookup(code) : AirportInfo();
}

AirportWxRecord RelatedAirports::getAirportWeather(const std::string& code) {
    AirportWeatherCallback lookup;
    {
        const std::lock_guard lock(mCallbackMutex);
        lookup = mAirportWeatherCallback;
    }
    return lookup ? lookup(code) : AirportWxRecord();
}

void RelatedAirports::addFavoriteAirport(const std::string& code) {
    if (code.empty()) {
        return;
    }
    AirportInfoCallback lookup;
    {
        const std::lock_guard lock(mCallbackMutex);
        lookup = mAirportInfoCallback;
    }
    // The lookup must return the very code asked for. Its default record or a differently spelled
    // code is turned away, and without a lookup nothing can be added.
    if (!lookup || lookup(code).code != code) {
        return;
    }
    if (mFavorites.add(code)) {
        mAddedFavorites.add(code);
    }
}

void RelatedAirports::removeFavoriteAirport(const std::string& code) {
    if (mFavorites.remove(code)) {
        mRemovedFavorites.add(code);
        // An addition not announced yet is withdrawn rather than announced and undone.
        mAddedFavorites.remove(code);
    }
}

void RelatedAirports::clearFavoriteAirports() {
    // Copied before the clear, because each code must still be noted as removed afterwards.
    const std::vector<std::string> favorites = mFavorites.copy();
    mFavorites.clear();
    for (const std::string& code : favorites) {
        mRemovedFavorites.add(code);
        mAddedFavorites.remove(code);
    }
}

void RelatedAirports::addRelatedAirport(const std::string& code) {
    mRelated.add(code);
    mRelatedChanges.add(code);
}

// The last entry counts as the current one; earlier ones may remain until update() trims them.
std::string RelatedAirports::getRelatedAirport() const {
    const std::vector<std::string> related = mRelated.copy();
    return related.empty() ? std::string() : related.back();
}

void RelatedAirports::requestAirportWeatherUplink(const std::string& code) {
    requestAirports({code});
}

void RelatedAirports::requestFavoritesWeatherUplink() {
    requestAirports(mFavorites.copy());
}

void RelatedAirports::requestAirports(const std::vector<std::string>& codes) {
    // The atomic pointer is read once, so the null check and both calls use the same downloader
    // even if another thread rebinds it meanwhile.
    IWxDownloader* const downloader = mWxDownloader;
    if (downloader == nullptr) {
        return;
    }
    // The items are set first, as the download started next is meant for them.
    downloader->setRequestedItems(airportProducts(codes));
    downloader->Download(true);
}

void RelatedAirports::addObserver(RelatedAirportsObserver* observer) {
    // Registering twice must not announce twice.
    mObservers.remove(observer);
    mObservers.add(observer);
}

void RelatedAirports::removeObserver(RelatedAirportsObserver* observer) {
    mObservers.remove(observer);
}

void RelatedAirports::update() {
    // Worked out before the change lists are taken, since the storing at the end depends on it.
    // Refreshes do not count: they leave the set of favourites as it was.
    const bool favoritesChanged = mAddedFavorites.isChanged() || mRemovedFavorites.isChanged();
    // Removals go out before additions. A favourite removed and added again between two updates is
    // thus announced as removed, then added, and observers end with it present, as the list has
    // it.
    if (mRemovedFavorites.isChanged()) {
        for (const std::string& code : mRemovedFavorites.takeAll()) {
            mObservers.forEach([&](RelatedAirportsObserver& o) { o.favoriteAirportRemoved(code); });
        }
    }
    if (mAddedFavorites.isChanged()) {
        for (const std::string& code : mAddedFavorites.takeAll()) {
            mObservers.forEach([&](RelatedAirportsObserver& o) { o.favoriteAirportAdded(code); });
        }
    }
    if (mRefreshedFavorites.isChanged()) {
        for (const std::string& code : mRefreshedFavorites.takeAll()) {
            mObservers.forEach([&](RelatedAirportsObserver& o) { o.favoriteAirportRefreshed(code); });
        }
    }
    if (mRelatedChanges.isChanged()) {
        // Each taken code trims and announces once; the code itself is not needed.
        for (std::size_t n = mRelatedChanges.takeAll().size(); n > 0; --n) {
            announceRelated();
        }
    }
    if (favoritesChanged) {
        // One copy serves both the config and the downloader, so they receive the same list even
        // if a favourite changes meanwhile.
        const std::vector<std::string> favorites = mFavorites.copy();
        storeFavorites(favorites);
        if (IWxDownloader* const downloader = mWxDownloader) {
            downloader->setFavouriteItems(airportProducts(favorites));
        }
    }
}

// Reduces the related list to its last entry and tells observers the outcome. With EDDF, EDDM,
// KJFK in the list, EDDF and EDDM are dropped and announced with false, then KJFK with true. With
// EDDF followed by an empty code, EDDF is announced with false and nothing with true.
void RelatedAirports::announceRelated() {
    const std::vector<std::string> related = mRelated.copy();
    std::vector<std::string> older;
    if (related.size() > 1) {
        older.assign(related.begin(), related.end() - 1);
    }
    for (const std::string& code : older) {
        mRelated.remove(code);
    }
    const std::string current = related.empty() ? std::string() : related.back();
    // Runs after the trimming and on local copies, so an observer that changes the related airport
    // from its callback does not disturb this loop.
    mObservers.forEach([&](RelatedAirportsObserver& o) {
        for (const std::string& code : older) {
            o.relatedAirportChanged(code, false);
        }
        if (!current.empty()) {
            o.relatedAirportChanged(current, true);
        }
    });
}

void RelatedAirports::storeFavorites(const std::vector<std::string>& favorites) {
    // Both an empty config function and one that returns null skip the store. An empty favourites
    // list is still written, which replaces the codes stored before.
    if (zuz::IConfigManager* const config = mConfig ? mConfig() : nullptr) {
        config->setString(kFavouritesKey, joined(favorites), kSection);
    }
}
