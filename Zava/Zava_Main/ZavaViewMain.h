#pragma once

#include "Zava/Map/services/IMainView.h"
#include "weather/download/IWxProductsView.h"
#include "Zava/Zava_Main/ZavaViewMainParam.h"
#include "navdata/airac/DatabasePlaceRefusal.h"
#include "weather/download/IWxDownloader.h"
#include "weather/text/MetarReport.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CAirportWx;
class LatLon;

namespace zuz {
class IZavaConfigManager;
}

/// The one way the map and the screens reach weather, navigation data, the
/// own aircraft and flight-plan files without holding the services: it owns
/// none of them. GUI thread, except the airport lookups, which run wherever
/// the map runs them.
class ZavaViewMain final : public IMainView, public IWxProductsView {
public:
    /// The signed-in user as the account sign-in delivers it.
    struct UserRecord {
        std::array<std::string, 3> texts;
        bool signedIn = false;
    };
    static constexpr int kSignedIn = 0;
    static constexpr int kSignedOut = 2;

    /// Where the weather product table comes from; by default the application state.
    using ConfigSource = std::function<const zuz::IZavaConfigManager*()>;
    static ConfigSource appState();

    /// Throws LoggedException naming the first missing service.
    explicit ZavaViewMain(const ZavaViewMainParam& param, ConfigSource config = appState());
    ZavaViewMain(const ZavaViewMain&) = delete;
    ZavaViewMain& operator=(const ZavaViewMain&) = delete;

    void setUserRecord(const UserRecord& record);
    bool isSignedIn() const { return mSignedIn; }
    const std::array<std::string, 3>& getUserTexts() const { return mUserTexts; }
    /// kSignedIn or kSignedOut; the application sets it as the account sign-in reports.
    int getSignInMode() const { return mSignInMode; }
    void setSignInMode(int mode) { mSignInMode = mode; }

    void getOwnPosition(LatLon& position) override;
    void setOwnPosition(const LatLon& position, double altitude);
    /// True once a position of the own aircraft has been set; until then it is a placeholder at 0 N 0 E.
    bool hasOwnPosition() const { return mOwnPositionSet; }

    /// Leaves the record as it was when neither the navigation data nor the weather knows the airport.
    void getAirportInfo(const std::string& code, AirportInfo& info) override;
    /// The weather part of the record: the newest report's summary, all reports,
    /// TAF and D-ATIS; without a report the weather texts read as "nothing known".
    static void applyWeather(const AirportWxRecord& weather, AirportInfo& info);
    void getAirportsWithWeather(int level, std::vector<AirportWithWeather>& airports) override;
    /// Leaves the position untouched and answers false for an unknown airport.
    bool findAirportPosition(const std::string& code, LatLon& position);

    /// Whether any product switched on has data for the time; radar, satellite and
    /// lightning within their sample validity either side of it.
    bool hasObservationDataAt(std::int64_t time, bool radar, bool satellite, bool lightning, bool conRad, bool nowcast);
    void setObservationTime(std::int64_t time);
    void setForecastTime(std::int64_t time);
    /// Reads each product's sample validity from the weather product table.
    void loadSampleValidity();
    std::int64_t getRadarValiditySec() const { return mRadarValiditySec; }
    std::int64_t getSatelliteValiditySec() const { return mSatelliteValiditySec; }
    std::int64_t getLightningValiditySec() const { return mLightningValiditySec; }

    void startDownloader();
    void downloadWeather(bool force);
    /// The download names of the downloader's products.
    void getProductNames(std::vector<std::string>& names);
    /// The weather downloader's product list, which the download settings save the crew's choices into.
    void getProducts(std::vector<WxProductSetting>& products) override;
    void readDownloadSettings();
    /// The ids of the coverage tiles the weather download asks for.
    void getRequestedTiles(std::vector<std::string>& tiles);
    std::uint32_t estimateDownloadSize(const WxSourceSpans& sources, const std::vector<std::string>& tiles);

    bool isNewAiracDataPending();
    /// The navigation database found at start could not be read, and no download has replaced it.
    bool isAiracDatabaseUnreadable();
    /// No new navigation database can be put in place: a file on its way refuses it (airacPlaceRefusal says which
    /// and why), or the database was found damaged and stays where it is, as the program may not move it.
    bool isAiracDatabaseUnreplaceable();
    /// Where the navigation database file is; empty when none is configured.
    std::string airacDatabasePath();
    /// Which navigation database file refused a new one, and why; none when none did.
    std::optional<nav::DatabasePlaceRefusal> airacPlaceRefusal();
    /// Since when a navigation database asked for is on its way; none while none is.
    std::optional<std::int64_t> airacDownloadAwaitedSince();
    /// A navigation database is in force.
    bool hasAiracData();
    void confirmAiracDownload();
    bool isAiracDownloadNeeded();
    void getAiracValidity(std::string& currentFrom, std::string& currentTo, std::string& nextFrom, std::string& nextTo);
    void getAiracValidFrom(std::string& validFrom);
    void getAiracCycle(std::string& cycle);

    /// Loads the plan as one the user opened now.
    /// keep: asked once the plan is read; false discards it (the user cancelled).
    bool loadFlightPlanFile(const std::string& path, const std::function<bool()>& keep = {});

private:
    CAirportWx* airportWeather() const;

    CAircraftState* const mOwnAircraft;
    bool mOwnPositionSet = false;
    IWxDataManager* const mWxDataManager;
    IWxDownloader* const mWxDownloader;
    nav::IAiracDataManager* const mAiracDataManager;
    fpln::IFplManager* const mFplManager;
    const ConfigSource mConfig;

    std::int64_t mRadarValiditySec = 0;
    std::int64_t mSatelliteValiditySec = 0;
    std::int64_t mLightningValiditySec = 0;

    bool mSignedIn = false;
    std::array<std::string, 3> mUserTexts;
    int mSignInMode = kSignedOut;
};
