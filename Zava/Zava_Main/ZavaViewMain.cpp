/*
 * Gives the user interface one object through which it reaches the weather data, the downloader,
 * the AIRAC data, the flight plan manager and the own aircraft. The constructor rejects a
 * parameter set with a null service, then reads the sample validities from the configuration.
 * Those validities later set how far a radar, satellite or lightning time may lie from the time
 * asked for. Airport queries join navigation data with weather reports and turn the numbers into
 * display text. Many of the other methods pass the call straight on to one manager.
 */
#include "Zava/Zava_Main/ZavaViewMain.h"

#include "flightplan/manager/IFplManager.h"
#include "framework/config/IZavaConfigManager.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "navdata/airac/IAiracDataManager.h"
#include "weather/convective/CAircraftState.h"
#include "weather/data/IWxDataManager.h"
#include "weather/products/Grid2D.h"
#include "weather/products/Radar_01.h"
#include "weather/text/CAirportWx.h"
#include "framework/logger/LogModules.h"

#include <sstream>

namespace {
using zuz::modules::CORE;

// Product ids of the weather data manager.
constexpr std::int32_t kRadar = 0;
constexpr std::int32_t kSatellite = 1;
constexpr std::int32_t kLightning = 2;
constexpr std::int32_t kConRad = 3;
constexpr std::int32_t kSigmets = 4;
constexpr std::int32_t kWinds = 6;
constexpr std::int32_t kCbTops = 7;
constexpr std::int32_t kTurbulence = 8;
constexpr std::int32_t kIcing = 9;
constexpr std::int32_t kPireps = 10;
constexpr std::int32_t kNowcast = 11;

// Limits the navigation data lookups below to airports.
const std::vector<int> kAirportKind{nav::kAirport};

// Returns the name of the first null service in the order of the checks, or null when all are
// there. If several are missing, the error names only that first one.
const char* missingService(const ZavaViewMainParam& param) {
    if (param.ownAircraft == nullptr) {
        return "ownAircraft";
    }
    if (param.wxDataManager == nullptr) {
        return "wxDataManager";
    }
    if (param.wxDownloader == nullptr) {
        return "wxDownloader";
    }
    if (param.airacDataManager == nullptr) {
        return "airacDataManager";
    }
    if (param.fplManager == nullptr) {
        return "fplManager";
    }
    if (param.preflightBriefingManager == nullptr) {
        return "preflightBriefingManager";
    }
    return nullptr;
}

// Hands the parameters back so that the check fits into the constructor's initialiser list. An
// exception there means that no view object comes into being.
const ZavaViewMainParam& checked(const ZavaViewMainParam& param) {
    if (const char* missing = missingService(param)) {
        throw LoggedException(std::string("ZavaViewMain: Invalid ZavaViewMainParam. ") + missing + " is nullptr",
                              CORE);
    }
    return param;
}

// Uses the default stream format, which drops trailing zeros and keeps six significant digits:
// 10.0 becomes "10" and 2.5 stays "2.5".
template <class Number>
std::string numberText(Number value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// The day and time group: six characters from the first that can start a day of the month.
std::string observationTimeOf(const std::string& raw) {
    // In "METAR EDDF 121650Z" the first match is the "1" at index 11, which gives "121650".
    // Without a match the result is empty, and the caller then leaves its time as it was.
    const std::size_t start = raw.find_first_of("0123");
    return start == std::string::npos ? std::string() : raw.substr(start, 6);
}

// Needs at least one report, as front() of an empty vector is undefined; applyWeather checks that
// first. The front report supplies the single values, while the text is joined from all reports. A
// value marked as not known leaves its field as the caller passed it.
void fillFromNewestReport(const AirportWxRecord& record, AirportInfo& info) {
    const MetarReport& newest = record.metars.front();
    if (newest.visibilityKnown) {
        // -1.0 is a marker here, not a distance, and is shown as "< 1". The exact comparison works
        // because -1.0 has an exact floating-point form.
        info.visibility = newest.visibility == -1.0 ? std::string("< 1") : numberText(newest.visibility);
        info.flightCategory = newest.flightCategory;
    }
    if (newest.ceilingKnown) {
        info.ceiling = numberText(newest.ceiling);
        info.cloudCover = newest.cloudCover;
    }
    if (newest.extraLevelKnown) {
        info.pressureValue = numberText(newest.extraLevel);
        info.firstFlag = newest.spareFlag;
    }
    if (newest.extraPairKnown) {
        info.pairValue1 = numberText(newest.extraValue1);
        info.pairValue2 = numberText(newest.extraValue2);
    }
    if (newest.windKnown) {
        // Direction 240 and speed 12 give "240 / 12". A variable wind shows "VRB" alone, without
        // its speed.
        info.wind = newest.windVariable ? std::string("VRB")
                                        : numberText(newest.windDirection) + " / " + numberText(newest.windSpeed);
    }
    if (const std::string time = observationTimeOf(newest.reportText); !time.empty()) {
        info.observationTime = time;
    }
    // Cleared first because the loop appends. Each report starts with "#METAR#" and its kind, so a
    // special report gives "#METAR#SPECI", a line break and the report text.
    info.metarText.clear();
    for (const MetarReport& report : record.metars) {
        info.metarText += "#METAR#";
        info.metarText += report.special ? "SPECI\n" : "METAR\n";
        info.metarText += report.reportText;
    }
    info.isSpeci = newest.special;
    info.secondFlag = newest.outdated;
    info.hasReport = true;
}

// Copies the defaults field by field instead of assigning a fresh AirportInfo, because
// getAirportInfo has already set name and code and they must stay.
void resetToNothingKnown(AirportInfo& info) {
    const AirportInfo fresh;
    info.firstFlag = info.isSpeci = info.secondFlag = info.hasReport = false;
    info.observationTime = fresh.observationTime;
    info.visibility = fresh.visibility;
    info.ceiling = fresh.ceiling;
    info.pressureValue = fresh.pressureValue;
    info.wind = fresh.wind;
    info.pairValue1 = fresh.pairValue1;
    info.pairValue2 = fresh.pairValue2;
    info.cloudCover = fresh.cloudCover;
    info.flightCategory = fresh.flightCategory;
    info.metarText = fresh.metarText;
    info.tafText = fresh.tafText;
    info.datisText = fresh.datisText;
}
}  // namespace

// Returns a function rather than a pointer, so the configuration manager is looked up when the
// function is called. The cast gives the lambda the interface pointer as its return type.
ZavaViewMain::ConfigSource ZavaViewMain::appState() {
    return [] { return static_cast<const zuz::IZavaConfigManager*>(getAppConfigManager()); };
}

ZavaViewMain::ZavaViewMain(const ZavaViewMainParam& param, ConfigSource config)
    : mOwnAircraft(checked(param).ownAircraft),
      mWxDataManager(param.wxDataManager),
      mWxDownloader(param.wxDownloader),
      mAiracDataManager(param.airacDataManager),
      mFplManager(param.fplManager),
      mConfig(std::move(config)) {
    // Runs in the body, after mConfig has been set, because it calls that function.
    loadSampleValidity();
}

void ZavaViewMain::setUserRecord(const UserRecord& record) {
    mSignedIn = record.signedIn;
    mUserTexts = record.texts;
}

void ZavaViewMain::getOwnPosition(LatLon& position) {
    position.latitude = mOwnAircraft->getLatitude();
    position.longitude = mOwnAircraft->getLongitude();
}

void ZavaViewMain::setOwnPosition(const LatLon& position, double altitude) {
    mOwnAircraft->set(position.latitude, position.longitude, altitude);
    mOwnPositionSet = true;
}

// The cast gives null both when there is no product and when it has another type, so callers have
// to check the result.
CAirportWx* ZavaViewMain::airportWeather() const {
    return dynamic_cast<CAirportWx*>(mWxDataManager->getAirportWxProduct());
}

void ZavaViewMain::getAirportInfo(const std::string& code, AirportInfo& info) {
    nav::NavPointInfo airport;
    const bool inNavData = mAiracDataManager->findNavPoint(code, airport, kAirportKind);
    AirportWxRecord weather;
    CAirportWx* const product = airportWeather();
    const bool hasWeather = product != nullptr && product->GetAirportWx(code, weather);
    // A code known to neither source leaves info untouched. One source is enough to go on.
    if (!inNavData && !hasWeather) {
        return;
    }
    // An airport known only from its weather gets an empty name.
    info.name = inNavData ? airport.label : std::string();
    info.code = code;
    // Without weather the record is still empty, so this call resets the weather fields to their
    // defaults.
    applyWeather(weather, info);
}

void ZavaViewMain::applyWeather(const AirportWxRecord& weather, AirportInfo& info) {
    if (!weather.metars.empty()) {
        fillFromNewestReport(weather, info);
    } else {
        // Also clears the TAF and D-ATIS texts, so those two must be filled in after this branch,
        // not before it.
        resetToNothingKnown(info);
    }
    if (weather.taf.valid) {
        info.tafText = weather.taf.reportText;
    }
    if (weather.datis.valid) {
        info.datisText = weather.datis.reportText;
    }
}

void ZavaViewMain::getAirportsWithWeather(int level, std::vector<AirportWithWeather>& airports) {
    std::vector<nav::NavPointInfo> points;
    mAiracDataManager->getCachedNavPoints(level, points, kAirportKind);
    CAirportWx* const product = airportWeather();
    // The airports are appended to what the caller's vector already holds, so the room is counted
    // from its present size.
    airports.reserve(airports.size() + points.size());
    for (nav::NavPointInfo& point : points) {
        MetarInfo summary;
        if (product != nullptr) {
            // Reads point.ident, which has to happen before the point is moved into the result
            // below. An airport without weather is still listed, with a default summary.
            product->GetMetarInfo(point.ident, summary);
        }
        airports.emplace_back(std::move(point), std::move(summary));
    }
}

bool ZavaViewMain::findAirportPosition(const std::string& code, LatLon& position) {
    nav::NavPointInfo airport;
    if (!mAiracDataManager->findNavPoint(code, airport, kAirportKind)) {
        return false;
    }
    position = airport.position;
    return true;
}

// One selected product with data is enough, and the search stops at the first hit. Radar,
// satellite and lightning are asked with their validity as tolerance, while the other two are
// asked for an issue at the time itself. A missing product counts as having no data.
bool ZavaViewMain::hasObservationDataAt(std::int64_t time, bool radar, bool satellite, bool lightning, bool conRad,
                                        bool nowcast) {
    const auto nearTime = [&](std::int32_t id, std::int64_t validity) {
        auto* grid = dynamic_cast<CGrid2D<unsigned char>*>(mWxDataManager->GetWxProduct(id));
        return grid != nullptr && grid->hasTimeNear(time, validity, validity);
    };
    const auto atTime = [&](std::int32_t id) {
        CBasicData* const product = mWxDataManager->GetWxProduct(id);
        return product != nullptr && product->hasIssueAt(time);
    };
    return (radar && nearTime(kRadar, mRadarValiditySec)) ||
           (satellite && nearTime(kSatellite, mSatelliteValiditySec)) ||
           (lightning && nearTime(kLightning, mLightningValiditySec)) || (conRad && atTime(kConRad)) ||
           (nowcast && atTime(kNowcast));
}

void ZavaViewMain::setObservationTime(std::int64_t time) {
    CBasicData* const radar = mWxDataManager->GetWxProduct(kRadar);
    // The radar keeps a frame per network, so it has a window selection of its own.
    if (auto* composite = dynamic_cast<CRadar_01*>(radar)) {
        composite->setTimeWindow(time, mRadarValiditySec, mRadarValiditySec);
    } else if (auto* grid = dynamic_cast<CGrid2D<unsigned char>*>(radar)) {
        // A radar product of another grid type gets the same window through the grid interface;
        // one that is no such grid can only take the plain time.
        grid->setTimeWindow(time, mRadarValiditySec, mRadarValiditySec);
    } else if (radar != nullptr) {
        radar->setTime(time);
    }
    // Satellite and lightning follow the same pattern, each with its own validity.
    for (const auto& [id, validity] :
         {std::pair{kSatellite, mSatelliteValiditySec}, std::pair{kLightning, mLightningValiditySec}}) {
        CBasicData* const product = mWxDataManager->GetWxProduct(id);
        if (auto* grid = dynamic_cast<CGrid2D<unsigned char>*>(product)) {
            grid->setTimeWindow(time, validity, validity);
        } else if (product != nullptr) {
            product->setTime(time);
        }
    }
    // Products that take a single time without a window. The list may contain null pointers, hence
    // the check in the loop.
    for (CBasicData* product : {mWxDataManager->GetWxProduct(kConRad), mWxDataManager->getAirportWxProduct(),
                                mWxDataManager->GetWxProduct(kPireps), mWxDataManager->GetWxProduct(kNowcast)}) {
        if (product != nullptr) {
            product->setTime(time);
        }
    }
}

// Covers products that setObservationTime leaves alone, so the observation time and the forecast
// time can be set independently.
void ZavaViewMain::setForecastTime(std::int64_t time) {
    for (const std::int32_t id : {kTurbulence, kCbTops, kIcing, kWinds, kSigmets}) {
        if (CBasicData* const product = mWxDataManager->GetWxProduct(id)) {
            product->setTime(time);
        }
    }
}

// Without a configuration, or when the product list cannot be read, the validities keep the values
// they already have.
void ZavaViewMain::loadSampleValidity() {
    const zuz::IZavaConfigManager* const config = mConfig ? mConfig() : nullptr;
    std::vector<WxProductSettings> products;
    if (config == nullptr || !config->readWxProducts(products)) {
        return;
    }
    for (const WxProductSettings& product : products) {
        // A validity of 0 is skipped, so it cannot replace a usable window with an empty one.
        if (product.sampleValidity == 0) {
            continue;
        }
        // Widened to 64 bits before the multiplication; 10 minutes give 600 seconds.
        const std::int64_t seconds = std::int64_t{product.sampleValidity} * 60;
        // These are the product ids of the configuration, numbered differently from the constants
        // at the top: 2 is a radar network here, while kLightning is 2 there.
        switch (product.productId) {
            case 2:  // the four regional radar networks
            case 10:
            case 11:
            case 18:
                // The four networks share one validity, so the last one listed with a value other
                // than 0 decides.
                mRadarValiditySec = seconds;
                break;
            case 5:
                mSatelliteValiditySec = seconds;
                break;
            case 4:
                mLightningValiditySec = seconds;
                break;
            default:
                break;
        }
    }
}

void ZavaViewMain::startDownloader() {
    mWxDownloader->start();
}

void ZavaViewMain::downloadWeather(bool force) {
    mWxDownloader->Download(force);
}

void ZavaViewMain::getProducts(std::vector<WxProductSetting>& products) {
    if (mWxDownloader != nullptr) {
        mWxDownloader->getProducts(products);
    }
}

void ZavaViewMain::getProductNames(std::vector<std::string>& names) {
    std::vector<WxProductSetting> products;
    mWxDownloader->getProducts(products);
    for (const WxProductSetting& product : products) {
        // Appends to the caller's list. The names come from the same catalogue function as the
        // keys of weatherHistoryLengths, so the two can be matched.
        names.push_back(WxProductCatalogue::getDownloadName(product.productId));
    }
}

void ZavaViewMain::readDownloadSettings() {
    mWxDownloader->readSettings();
}

void ZavaViewMain::getRequestedTiles(std::vector<std::string>& tiles) {
    if (mWxDownloader != nullptr) {
        mWxDownloader->getCoverage(tiles);
    }
}

std::uint32_t ZavaViewMain::estimateDownloadSize(const WxSourceSpans& sources, const std::vector<std::string>& tiles) {
    return mWxDownloader->estimateDownloadSize(sources, tiles);
}

// This and the AIRAC queries below keep no copy of the answer; each call asks the manager again,
// so the result follows its current state.
bool ZavaViewMain::isNewAiracDataPending() {
    return mAiracDataManager->isNewDataAvailable();
}

bool ZavaViewMain::isAiracDatabaseUnreadable() {
    return mAiracDataManager->isDatabaseUnreadable();
}

bool ZavaViewMain::isAiracDatabaseUnreplaceable() {
    return mAiracDataManager->isDatabaseUnreplaceable();
}

std::string ZavaViewMain::airacDatabasePath() {
    return mAiracDataManager->getDatabasePath();
}

std::optional<nav::DatabasePlaceRefusal> ZavaViewMain::airacPlaceRefusal() {
    return mAiracDataManager->getPlaceRefusal();
}

std::optional<std::int64_t> ZavaViewMain::airacDownloadAwaitedSince() {
    return mAiracDataManager->downloadAwaitedSince();
}

bool ZavaViewMain::hasAiracData() {
    return mAiracDataManager->hasNavigationData();
}

void ZavaViewMain::confirmAiracDownload() {
    mAiracDataManager->requestMissingData();
}

bool ZavaViewMain::isAiracDownloadNeeded() {
    return mAiracDataManager->isDownloadNeeded();
}

void ZavaViewMain::getAiracValidity(std::string& currentFrom, std::string& currentTo, std::string& nextFrom,
                                    std::string& nextTo) {
    mAiracDataManager->getCycleDates(currentFrom, currentTo, nextFrom, nextTo);
}

void ZavaViewMain::getAiracValidFrom(std::string& validFrom) {
    validFrom = mAiracDataManager->getCurrentValidFrom();
}

void ZavaViewMain::getAiracCycle(std::string& cycle) {
    cycle = mAiracDataManager->getCurrentCycle();
}

bool ZavaViewMain::loadFlightPlanFile(const std::string& path, const std::function<bool()>& keep) {
    // Origin 2: a file the user opened.
    mFplManager->setSourceInfo("2", formatUtcDateTime(currentTime()));
    // Without a keep function the file is processed with no way to cancel; otherwise the function
    // goes to the manager, which can consult it.
    return keep ? mFplManager->ProcessXmlUnlessCancelled(path, keep) : mFplManager->ProcessXml(path);
}
