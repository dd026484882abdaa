#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/BriefingFolderNotice.h"
#include "Zava/Zava_Main/ConnectionServices.h"
#include "Zava/Zava_Main/IssueReportTexts.h"
#include "Zava/Zava_Main/WeatherRequestNotices.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/efb/WeatherWaitTexts.h"
#include "messaging/payloads/FlightRecords.h"
#include "screens/dialogs/AboutDialog.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/StatusWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "services/briefing/IPreflightBriefingManager.h"
#include "services/customization/ICustomizationManager.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

// Weather download reports of the services, preflight briefing requests and issue reports.

namespace {

using zuz::modules::CORE;

constexpr double kUpToDateSeconds = 10.0;
constexpr int kCompletePercent = 100;

const std::string kNoConnection = "No connection";
const std::string kInterrupted = zuz::com::IEfbClient::kInterruptedText;
const std::string kAskedAgain = "It is asked again once the connection is back.";

/// The titles of the notices that the weather waits for the broker to take it, each with its text.
const std::pair<const char*, const char*> kRefusalWaits[] = {
    {zuz::com::IEfbClient::kNotAnsweringText, kNotAnsweringNoticeText},
    {zuz::com::IEfbClient::kRefusingText, kNotTakenNoticeText},
    {zuz::com::IEfbClient::kNotConfirmingText, kNotTakenNoticeText},
    {zuz::com::IEfbClient::kNotGoingOutText, kNotTakenNoticeText},
};

/// The text of the notice under that title.
const char* refusalNoticeText(const std::string& title) {
    for (const auto& [waitTitle, text] : kRefusalWaits) {
        if (title == waitTitle) {
            return text;
        }
    }
    return kNotTakenNoticeText;
}

/// The whole percentage of a progress text; none for anything else, so a garbled report moves nothing.
std::optional<int> wholePercentage(const std::string& text) {
    int percent = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, percent);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return percent;
}

/// The weather no longer waits for the broker, or waits for another reason: whichever notice said so goes.
void hideRefusalWaits(ApplicationDelegate& controller) {
    for (const auto& [title, text] : kRefusalWaits) {
        controller.HideNotification(title, text);
    }
}

/// The weather is asked again: a failure's pop-up, which tells the crew to ask for it, is no longer so.
void hideWeatherFailure(ApplicationDelegate& controller) {
    for (const char* text : {kWeatherFailedNotAnswering, kWeatherFailedNoConnection, kWeatherFailedRefused,
                             kWeatherFailedNotConfirmed, kWeatherFailedNotSent}) {
        controller.HideNotification(kWeatherFailedTitle, text);
    }
}

std::string reportText(const std::string& aboutInformation, const std::string& archiveNote) {
    return "Please, describe the issue here, thank you.\n\n\n\n" + aboutInformation +
           (archiveNote.empty() ? std::string() : "\n\n" + archiveNote) +
           "\n\nThank you for your feedback. Your report message will be processed and forwarded to support team. "
           "If you expect immediate reply, please contact KVT support team at numbers:\n"
           "    Toll free: +1 800 555 0199\n"
           "    International: +1 202 555 0147\n";
}

}  // namespace

void GuiManagerBase::OnEfbWxDownloadStart(const std::string& /*name*/, const std::string& /*text*/) {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    if (checkDelegate(delegate, "OnEfbWxDownloadStart(...): ")) {
        delegate->DataDownloadingWillStart();
    }
}

void GuiManagerBase::OnEfbWxDownloadProgress(const std::string& /*name*/, const std::string& text) {
    const std::string prefix = "OnEfbWxDownloadProgress(...): ";
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    if (!checkDelegate(delegate, prefix)) {
        return;
    }
    if (text.empty()) {
        delegate->DataDownloadingError("");
        return;
    }
    const std::optional<int> percent = wholePercentage(text);
    if (!percent) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, prefix << "not a whole percentage, ignored: " << text);
        return;
    }
    // The window takes fractions from 0 to 1 only.
    const int bounded = std::clamp(*percent, 0, kCompletePercent);
    delegate->DataDownloadingProgress(static_cast<float>(bounded) / static_cast<float>(kCompletePercent));
    if (*percent != kCompletePercent) {
        return;
    }
    if (!isDispatcherMode()) {
        zuz::INotificationManager* notifications = environment.notifications ? environment.notifications() : nullptr;
        if (notifications == nullptr) {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "notifications is nullptr in OnEfbWxDownloadProgress");
        } else {
            notifications->notify("WxState", "");
        }
    }
    delegate->DataDownloadingDidFinish();
}

void GuiManagerBase::OnEfbWxDownloadError(const std::string& /*name*/, const std::string& text) {
    const std::string prefix = "OnEfbWxDownloadError(...): ";
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    IConnectionServices* services = &connectionServices();
    if (!checkDelegate(delegate, prefix) || !checkServices(services, prefix)) {
        return;
    }
    // Over ACARS only a lost connection or a missing ground service is worth telling the crew; other failures
    // just end the progress.
    const bool hidden =
        services->isAcarsAdapter() && text != kNoConnection && text != kInterrupted &&
        !zuz::com::isRefusedWeatherText(text);
    delegate->DataDownloadingError(hidden ? std::string() : text);
}

void GuiManagerBase::OnEfbWxDownloadSuppress(const std::string& /*name*/, const std::string& /*text*/) {
    const std::string prefix = "OnEfbWxDownloadSuppress(...): ";
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    if (checkDelegate(delegate, prefix) && checkServices(&connectionServices(), prefix)) {
        delegate->DataDownloadingSupress();
    }
}

void GuiManagerBase::DataDownloadingWillStart() {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in DataDownloadingWillStart");
        return;
    }
    resendSettingsState();
    hideWeatherFailure(*this);
    if (!statusNews.downloadStarts()) {
        return;
    }
    resetStatusWindow();
    mWindowManager->relayout();
    showDownloadProgress(0.0f);
}

void GuiManagerBase::DataDownloadingDidFinish() {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in DataDownloadingDidFinish");
        return;
    }
    statusNews.weatherIn();
    if (downloadRequestedByUser) {
        WeatherProfile current;
        findCurrentSettings(current);
        sendProfileState(current, "1");
        downloadRequestedByUser = false;
    }
    // Told while it was missing; with the weather in, the notices would only mislead.
    HideNotification(kInterrupted, kAskedAgain);
    hideRefusalWaits(*this);
    hideWeatherFailure(*this);
}

void GuiManagerBase::DataDownloadingProgress(float fraction) {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in DataDownloadingProgress");
        return;
    }
    showDownloadProgress(fraction);
}

void GuiManagerBase::DataDownloadingError(const std::string& error) {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in DataDownloadingError");
        return;
    }
    const StatusWindowNews::Tells tells = statusNews.downloadEnded(error);
    if (tells == StatusWindowNews::Tells::kNothing) {
        mWindowManager->getStatusWindow().hide();
        // No weather request is pending or waits to be asked again: what they promised is over.
        HideNotification(kInterrupted, kAskedAgain);
        hideRefusalWaits(*this);
    } else {
        // Written down too: what the crew was told is otherwise lost with the screen.
        ZUZ_LOG(zuz::LOG_INFO, CORE, "Weather download ended without all its data: " << error);
        showStatusText(error, true);
        // The status window shares its place with the connection pop-ups: a waiting notice stacks under them
        // and stays until the weather is in or the crew closes it.
        const auto showWaitingNotice = [this](const std::string& title, const std::string& text) {
            Gui::NotificationData notice;
            notice.title = title;
            notice.text = text;
            notice.icon = "Misc/AlertCircle.png";
            Gui::NotificationWindowManager::disableAutoHide(notice);
            ShowNotification(notice);
        };
        if (tells == StatusWindowNews::Tells::kWaitingForConnection) {
            showWaitingNotice(kInterrupted, kAskedAgain);
        } else if (tells == StatusWindowNews::Tells::kWaitingForGroundService) {
            // The connection is back, the broker does not take the request: this notice takes the cut's place,
            // and that of a wait told for another cause.
            HideNotification(kInterrupted, kAskedAgain);
            hideRefusalWaits(*this);
            showWaitingNotice(error, refusalNoticeText(error));
        }
        // A download that waits is asked again: the ground hears of it when it is in, or once it failed for good.
        if (statusNews.waits()) {
            hideWeatherFailure(*this);
        } else {
            reportRequestedDownloadState("7");
        }
    }
    mWindowManager->relayout();
}

void GuiManagerBase::onWeatherRequestFailed() {
    // No longer asked: the failure's own pop-up says why, and the wait's text and notices would promise weather
    // that will not come.
    if (mWindowManager && statusNews.requestGivenUp()) {
        mWindowManager->getStatusWindow().hide();
        mWindowManager->relayout();
    }
    HideNotification(kInterrupted, kAskedAgain);
    hideRefusalWaits(*this);
    reportRequestedDownloadState("7");
}

void GuiManagerBase::reportRequestedDownloadState(const std::string& code) {
    if (isDispatcherMode() || !downloadRequestedByUser) {
        return;
    }
    WeatherProfile current;
    findCurrentSettings(current);
    if (!current.profileId.empty()) {
        sendProfileState(current, code);
    }
    downloadRequestedByUser = false;
}

void GuiManagerBase::DataDownloadingSupress() {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in DataDownloadingSupress");
        return;
    }
    Gui::StatusWindow& status = mWindowManager->getStatusWindow();
    statusNews.upToDateTold();
    status.setHideDelay(kUpToDateSeconds);
    status.setMessage(true, "Requested weather is up to date.");
    status.show();
    mWindowManager->relayout();
    reportRequestedDownloadState("1");
    mWindowManager->relayout();
}

void GuiManagerBase::RequestPdfBriefing(const zuz::com::UniqueFlight& flight) {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in RequestPdfBriefing");
        return;
    }
    if (mPbManager == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mPbManager is nullptr in RequestPdfBriefing");
        return;
    }
    mPbManager->setFlag(!isDispatcherMode());
    mPbManager->requestPreflightBriefing(flight);
    ShowNotificationText("Request for PDF briefing was sent", "", "Misc/CheckmarkWhite.png");
    ZUZ_LOG(zuz::LOG_INFO, CORE,
            "RequestPreflightBriefing (" << flight.FlightID << "," << flight.DepartureDate << ","
                                         << flight.DepartureTime << "," << flight.DepartureAirport << ")");
}

void GuiManagerBase::DeleteAllPreflightBriefings() {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in DeleteAllPreflightBriefings");
        return;
    }
    if (mPbManager == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mPbManager is nullptr in DeleteAllPreflightBriefings");
        return;
    }
    mPbManager->deleteAllBriefings();
}

void GuiManagerBase::onBriefingFolder(const std::string& /*name*/, const std::string& text) {
    if (text == "WRITABLE") {
        if (!briefingFolderNotice.first.empty()) {
            HideNotification(briefingFolderNotice.first, briefingFolderNotice.second);
            briefingFolderNotice = {};
        }
        return;
    }
    tellBriefingFolderFault();
}

void GuiManagerBase::tellBriefingFolderFault() {
    if (mPbManager == nullptr) {
        return;
    }
    const preflight::BriefingFolderFault fault = mPbManager->folderFault();
    if (!fault.any()) {
        return;
    }
    Gui::NotificationData notice;
    notice.title = BriefingFolderNotice::kTitle;
    notice.text = BriefingFolderNotice::text(fault);
    notice.icon = "Misc/AlertCircle.png";
    // It holds until a briefing is stored again, which closes it; a notice that timed out could go unread.
    Gui::NotificationWindowManager::disableAutoHide(notice);
    if (!briefingFolderNotice.first.empty() && briefingFolderNotice.second != notice.text) {
        HideNotification(briefingFolderNotice.first, briefingFolderNotice.second);
    }
    briefingFolderNotice = {notice.title, notice.text};
    ZUZ_LOG(zuz::LOG_WARN, CORE, "Briefings are not stored: the crew is told");
    ShowNotification(notice);
}

void GuiManagerBase::SendReport(const std::string& archivePath, const std::string& archiveNote) {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in SendReport");
        return;
    }
    std::string address = getSupportEmail();
    std::string adminAddress;
    if (environment.customization) {
        if (zuz::ICustomizationManager* customization = environment.customization()) {
            adminAddress = customization->QueryString("AdminEmailAddress");
        }
    } else {
        adminAddress = getCustomizationString("AdminEmailAddress");
    }
    // Only configured addresses are joined: an empty first one would make the list start with ";".
    if (address.empty()) {
        address = adminAddress;
    } else if (!adminAddress.empty()) {
        address += ";" + adminAddress;
    }
    if (address.empty()) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "GuiManagerBase::SendReport: no support or admin e-mail address configured");
        showFailure("Issue report not sent",
                    "No support e-mail address is configured. Ask your administrator for the support address.");
        return;
    }
    std::optional<std::string> userName;
    if (isUserSignedIn() && environment.userRecord) {
        const std::string user = environment.userRecord()[0];
        if (!user.empty()) {
            userName = user;
        }
    }
    const std::string subject = makeIssueSubject(userName);
    ZUZ_LOG(zuz::LOG_INFO, CORE, "GuiManagerBase::SendReport address = " << address);
    SendIssueReport(address, subject, reportText(mWindowManager->getAboutDialog().getInfoText(), archiveNote),
                    archivePath);
}
