#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/RelatedAirports.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "flightplan/manager/IFplManager.h"
#include "flightplan/parsers/a633/A633Parser.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "flightplan/storage/IFlightPlanStorage.h"
#include "framework/config/IConfigManager.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/files/FileContents.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "framework/platform/PlatformHelpers.h"
#include "messaging/payloads/FlightPayloads.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/uplink/SettingsDialog.h"

#include <fstream>
#include <sstream>

// Saved flight plan, favourite airports and navigation data events.

namespace {

using zuz::modules::CORE;

constexpr const char* kPrimaryPlan = "PRIMARY";
constexpr const char* kLatestFlightPlanFile = "LatestFlightPlan.json";
constexpr const char* kAiracNotification = "AiracDB";
constexpr const char* kNewAiracData = "NEW_DATA";
constexpr const char* kAiracDataUnreadable = "DATA_UNREADABLE";
constexpr const char* kAiracDataUnreplaceable = "DATA_UNREPLACEABLE";
constexpr const char* kFlightPlanFeature = "flightplan.enabled";
constexpr const char* kFlightPlanLoaded = "FlightPlan loaded";
constexpr std::size_t kDateLength = 10;

/// A saved plan is a few hundred kilobytes at most, even with every waypoint's weather.
constexpr std::size_t kMaxSavedPlanBytes = 16 * 1024 * 1024;

/// The date text compared as far as the cycle date reaches, so a time of day after the date does not count.
int compareDay(const std::string& planDate, const std::string& cycleDate) {
    return planDate.substr(0, cycleDate.size()).compare(cycleDate);
}

}  // namespace

std::string GuiManagerBase::latestFlightPlanPath() const {
    return PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_CACHE, "") + kLatestFlightPlanFile;
}

void GuiManagerBase::saveLatestFlightPlan(const TFlightPlanElements& plan) {
    zuz::fplparser::A633Parser parser;
    std::string rawPlan;
    if (!parser.Write(plan, rawPlan)) {
        ZUZ_LOG(zuz::LOG_WARN, CORE, "Latest flight plan can not be written as ARINC 633.");
        return;
    }
    std::string sourceType;
    std::string timestamp;
    if (mFlightPlanManager != nullptr) {
        mFlightPlanManager->getSourceInfo(sourceType, timestamp);
    }
    std::ofstream file(latestFlightPlanPath(), std::ios::binary | std::ios::trunc);
    file << zuz::com::EncodeRawFpln(rawPlan, sourceType, timestamp);
}

void GuiManagerBase::restoreSavedFlightPlan() {
    if (!isFeatureOn(kFlightPlanFeature)) {
        return;
    }
    restoreLatestFlightPlan();
    tellUnheardRestoreOutcome();
}

void GuiManagerBase::restoreLatestFlightPlan() {
    std::string text;
    const Zava::BoundedRead read = Zava::ReadRegularFile(latestFlightPlanPath(), kMaxSavedPlanBytes, text);
    if (read == Zava::BoundedRead::Missing) {
        ZUZ_LOG(zuz::LOG_INFO, CORE, "No saved flight plan.");
        return;
    }
    if (read != Zava::BoundedRead::Ok) {
        ZUZ_LOG(zuz::LOG_WARN, CORE,
                "Saved flight plan " << latestFlightPlanPath() << " not read: "
                                     << Zava::describeFailedRead(read, kMaxSavedPlanBytes));
        return;
    }
    std::string sourceType;
    std::string timestamp;
    const std::string rawPlan = zuz::com::DecodeRawFplnText(text, sourceType, timestamp);
    zuz::fplparser::A633Parser parser;
    TFlightPlanElements plan;
    const int errorPosition = parser.Parse(rawPlan, plan);
    if (errorPosition >= 0) {
        ZUZ_LOG(zuz::LOG_WARN, CORE, "Saved flight plan can not be loaded. Error at " << errorPosition);
        return;
    }
    if (mFlightPlanStorage == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mFlightPlanStorage is nullptr in restoreSavedFlightPlan");
        return;
    }
    airportListsRouteKey = routeKey(plan);
    if (mFlightPlanManager != nullptr) {
        mFlightPlanManager->setSourceInfo(sourceType, timestamp);
    }
    mFlightPlanStorage->setFlightPlan(kPrimaryPlan, plan);
}

void GuiManagerBase::tellUnheardRestoreOutcome() {
    const std::string outcome =
        mFlightPlanManager != nullptr ? mFlightPlanManager->takeUnheardRestoreOutcome() : std::string();
    // A plan in place, the manager's or the one restored here, is what the crew sees: nothing went missing.
    if (outcome.empty() || (mFlightPlanStorage != nullptr && mFlightPlanStorage->hasFlightPlan(kPrimaryPlan))) {
        return;
    }
    ZUZ_LOG(zuz::LOG_INFO, CORE, "The saved flight plan was not restored at start (" << outcome << "): told now");
    if (zuz::INotificationManager* notifications = environment.notifications ? environment.notifications() : nullptr) {
        notifications->notify(kFlightPlanLoaded, outcome);
    }
}

void GuiManagerBase::restoreFavouriteAirports() {
    if (!relatedAirports) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "relatedAirports is nullptr in restoreFavouriteAirports");
        return;
    }
    std::string codes;
    if (zuz::IConfigManager* state = getAppConfigManager()) {
        state->getString("FavAirports", codes, "Display");
    }
    std::istringstream parts(codes);
    std::string code;
    while (std::getline(parts, code, ';')) {
        relatedAirports->addFavoriteAirport(code);
    }
}

void GuiManagerBase::addRouteFavourites(const TFlightPlanElements& plan) {
    if (!relatedAirports) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "relatedAirports is nullptr in addRouteFavourites");
        return;
    }
    // The favourites restored at start belong to the restored plan; only that plan's first activation keeps them.
    if (airportListsRouteKey.empty() || routeKey(plan) != airportListsRouteKey) {
        relatedAirports->clearFavoriteAirports();
    }
    airportListsRouteKey.clear();
    if (plan.waypoints.empty()) {
        return;
    }
    relatedAirports->addFavoriteAirport(plan.departureArrival.departureAirport.airportIcaoCode);
    relatedAirports->addFavoriteAirport(plan.departureArrival.arrivalAirport.airportIcaoCode);
    for (const AirportData& airport : plan.extraAirports) {
        relatedAirports->addFavoriteAirport(airport.airportIcaoCode);
    }
    for (const AirportData& airport : plan.alternateAirports) {
        relatedAirports->addFavoriteAirport(airport.airportIcaoCode);
    }
}

void GuiManagerBase::initAiracAndSavedPlan() {
    if (mWindowManager) {
        mWindowManager->getSettingsDialog().setUplinkEnabled(true);
    }
    // Every sign-in runs this again; one registration at a time keeps each event handled once.
    unlisten(kAiracNotification, airacListener);
    airacListener = listen(kAiracNotification, [this](const std::string& name, const std::string& text) {
        postAiracEvent(name, text);
    });
    // Told once per sign-in, before the offer of the download that mends it. A file no download can replace is
    // told as such: the crew would otherwise wait for a download that never comes.
    if (mViewMain != nullptr && mViewMain->isAiracDatabaseUnreplaceable()) {
        postAiracEvent(kAiracNotification, kAiracDataUnreplaceable);
    } else if (mViewMain != nullptr && mViewMain->isAiracDatabaseUnreadable()) {
        postAiracEvent(kAiracNotification, kAiracDataUnreadable);
    }
    postPendingAiracEvent();
    if (!isDispatcherMode()) {
        restoreFavouriteAirports();
        restoreSavedFlightPlan();
    }
}

void GuiManagerBase::postAiracEvent(const std::string& name, const std::string& text) {
    PostTask([this, name, text] { onAiracEvent(name, text); });
}

void GuiManagerBase::postPendingAiracEvent() {
    if (mViewMain == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mViewMain is nullptr in postPendingAiracEvent");
        return;
    }
    if (mViewMain->isNewAiracDataPending()) {
        postAiracEvent(kAiracNotification, kNewAiracData);
    }
}

void GuiManagerBase::confirmAiracDownload() {
    if (isSecondStateFlagSet()) {
        return;
    }
    ZUZ_LOG(zuz::LOG_INFO, CORE, "AIRAC Download confirmed.");
    if (mViewMain == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mViewMain is nullptr in confirmAiracDownload");
        return;
    }
    if (!mViewMain->isNewAiracDataPending()) {
        // Answered after the program asked for the data itself: asked again, the same cycle would come twice, or
        // once it is in, the next cycle, which nobody offered.
        ZUZ_LOG(zuz::LOG_INFO, CORE, "Navigation data on its way or in before the answer: nothing to download");
        return;
    }
    mViewMain->confirmAiracDownload();
}

void GuiManagerBase::checkAiracCycleOfPlan(const TFlightPlanElements& plan) {
    if (mViewMain == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mViewMain is nullptr in checkAiracCycleOfPlan");
        return;
    }
    std::string currentFrom;
    std::string currentTo;
    std::string nextFrom;
    std::string nextTo;
    mViewMain->getAiracValidity(currentFrom, currentTo, nextFrom, nextTo);
    // The plan's departure date says which cycle's navigation data it was planned with.
    const std::string& planDate = plan.outTime;
    if (planDate.empty() || currentFrom.size() < kDateLength || currentTo.size() < kDateLength) {
        return;
    }
    // The navigation data's valid-to is the day after the cycle's last day.
    if (compareDay(planDate, currentFrom) < 0 || compareDay(planDate, currentTo) >= 0) {
        if (mWindowManager) {
            mWindowManager->getAiracUnavailableDialog().show();
        }
    }
}

std::string GuiManagerBase::routeKey(const TFlightPlanElements& plan) {
    return plan.departureArrival.departureAirport.airportIcaoCode + "-" +
           plan.departureArrival.arrivalAirport.airportIcaoCode;
}
