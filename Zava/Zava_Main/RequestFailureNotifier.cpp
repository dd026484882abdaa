#include "Zava/Zava_Main/RequestFailureNotifier.h"

#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/Services.h"
#include "Zava/Zava_Main/WeatherRequestNotices.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/NotificationData.h"
#include "flightplan/manager/FlightPlanLimit.h"
#include "flightplan/manager/FplManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "messaging/amqp/RepeatedFailureLogs.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/efb/EfbClient.h"
#include "messaging/efb/IEfbClient.h"
#include "services/customization/CustomizationManager.h"
#include "screens/map/NotificationWindowManager.h"

#include <map>

namespace {

using zuz::modules::CORE;

const std::array<std::string, 8> kNotifications = {"FlightPlan received",
                                                   "FlightPlan loaded",
                                                   "PreflightBriefing received",
                                                   "RequestFailed",
                                                   "Connection",
                                                   zuz::com::kRequestRefusedNotice,
                                                   "CustomizationReceived",
                                                   "CustomizationUnchanged"};
const std::string kAlertIcon = "Misc/AlertCircle.png";

using Texts = std::map<std::string, std::string>;

const std::string kTooLarge = "The flight plan is larger than the limit of " + fpln::flightPlanLimitText() + ".";
const Texts kFlightPlanReceived = {{"EMPTY", "Requested flight plan is empty (no waypoints)."},
                                   {"INVALID", "Error in received flight plan."},
                                   {"NONE", "Requested flight plan not found."},
                                   {fpln::FplManager::kTooLargeContent, kTooLarge}};
const Texts kFlightPlanLoaded = {{"EMPTY", "Loaded flight plan is empty (no waypoints)."},
                                 {"INVALID", "Error in loaded flight plan."},
                                 {"NONE", "Loaded flight plan is empty (no data)."},
                                 {fpln::FplManager::kTooLargeContent, kTooLarge}};
const Texts kBriefingReceived = {{"EMPTY", "Requested preflight briefing not found."},
                                 {"INVALID", "Error in received preflight briefing."}};

/// The text for content, or none.
const std::string* textFor(const Texts& texts, const std::string& content) {
    const auto found = texts.find(content);
    return found != texts.end() ? &found->second : nullptr;
}

void showAlert(RequestFailureNotifier::Target& target, const std::string& title, const std::string& text) {
    const std::lock_guard lock(target.mutex);
    if (target.controller != nullptr) {
        target.controller->ShowNotificationText(title, text, kAlertIcon);
    }
}

Gui::NotificationData keptAlert(const std::string& title, const std::string& text) {
    Gui::NotificationData notice;
    notice.title = title;
    notice.text = text;
    notice.icon = kAlertIcon;
    Gui::NotificationWindowManager::disableAutoHide(notice);
    return notice;
}

/// An alert that stays until it is closed: what it says holds until then.
void showKeptAlert(RequestFailureNotifier::Target& target, const std::string& title, const std::string& text) {
    const std::lock_guard lock(target.mutex);
    if (target.controller != nullptr) {
        target.controller->ShowNotification(keptAlert(title, text));
    }
}

void hideAlert(RequestFailureNotifier::Target& target, const std::string& title, const std::string& text) {
    const std::lock_guard lock(target.mutex);
    if (target.controller != nullptr) {
        target.controller->HideNotification(title, text);
    }
}

/// The crew asked for weather that will not come: said until the weather is in, as the map would otherwise
/// only lack it.
void showWeatherAlert(RequestFailureNotifier::Target& target, const std::string& cause) {
    Gui::NotificationData notice;
    notice.title = kWeatherFailedTitle;
    notice.text = cause == zuz::com::kNoQueueTookIt ? kWeatherFailedNotAnswering : kWeatherFailedNoConnection;
    notice.icon = kAlertIcon;
    Gui::NotificationWindowManager::disableAutoHide(notice);
    const std::lock_guard lock(target.mutex);
    if (target.controller != nullptr) {
        target.controller->ShowNotification(notice);
    }
}

void showFlightPlanAlert(RequestFailureNotifier::Target& target, const std::string& text) {
    showAlert(target, "F-PLN cannot be opened", text);
    ZUZ_LOG(zuz::LOG_INFO, CORE, "Flight plan error: " + text);
}

void showBriefingAlert(RequestFailureNotifier::Target& target, const std::string& text) {
    showAlert(target, "Preflight briefing cannot be opened", text);
    ZUZ_LOG(zuz::LOG_INFO, CORE, "Preflight error: " + text);
}

/// What becomes of a request that no ground service took, by the name "RequestFailed" gives it: said while it is
/// tried again, and once its tries are over. Those not here are told elsewhere or not tried again.
struct RefusedRequestTexts {
    const char* whileTried;
    const char* givenUpTitle;
    std::string givenUp;
    /// Both notices stay until the other one takes their place or the request is answered: the start waits for
    /// the settings, and an alert gone after seconds leaves the crew minutes of a screen without weather unexplained.
    bool keptUntilAnswered = false;
};
const std::map<std::string, RefusedRequestTexts> kRefusedRequests = {
    {zuz::com::IEfbClient::kFeaturesRequest,
     {"The weather settings are asked again until it answers.", "Weather settings cannot be loaded",
      "The ground service is not answering.\nThey are asked again in " +
          std::to_string(zuz::CustomizationManager::kAskAgainLaterSeconds / 60) + " minutes.",
      true}},
    {"PreflightBriefing",
     {"The preflight briefing is asked again until it answers.", "Preflight briefing cannot be opened",
      "The ground service is not answering.\nAsk for the briefing again once it is back."}},
    {"SendAocProfileRequest",
     {"The weather profiles are asked again until it answers.", "Weather profiles not loaded",
      "The ground service is not answering.\nThe profile list is asked again at the next update; a flight's "
      "profiles, with Check Dispatcher... once it is back."}},
    {"AocEfbStateNotification",
     {"The aircraft states are sent again until it answers.", "Aircraft states not sent",
      "The ground service is not answering.\nThese aircraft states were not sent."}},
};

const std::string kNotAnsweringTitle = zuz::com::IEfbClient::kNotAnsweringText;

/// The crew is told that the request waits for the ground service.
void showRefused(RequestFailureNotifier::Target& target, const RefusedRequestTexts& texts) {
    ZUZ_LOG(zuz::LOG_INFO, CORE, kNotAnsweringTitle << ": the crew is told: " << texts.whileTried);
    if (!texts.keptUntilAnswered) {
        showAlert(target, kNotAnsweringTitle, texts.whileTried);
        return;
    }
    hideAlert(target, texts.givenUpTitle, texts.givenUp);
    showKeptAlert(target, kNotAnsweringTitle, texts.whileTried);
}

/// The crew is told that the request is no longer tried.
void showGivenUp(RequestFailureNotifier::Target& target, const RefusedRequestTexts& texts) {
    if (!texts.keptUntilAnswered) {
        showAlert(target, texts.givenUpTitle, texts.givenUp);
        return;
    }
    hideAlert(target, kNotAnsweringTitle, texts.whileTried);
    showKeptAlert(target, texts.givenUpTitle, texts.givenUp);
}

/// The settings request is answered: what its notices said is over.
void settingsAnswered(RequestFailureNotifier::Target& target) {
    const RefusedRequestTexts& texts = kRefusedRequests.at(zuz::com::IEfbClient::kFeaturesRequest);
    const std::lock_guard lock(target.mutex);
    ++target.settingsAnswers;
    if (target.controller != nullptr) {
        target.controller->HideNotification(kNotAnsweringTitle, texts.whileTried);
        target.controller->HideNotification(texts.givenUpTitle, texts.givenUp);
    }
}

/// Told of a refusal that came before the listeners, unless an answer to the settings came since answersBefore.
void showRefusedEarlier(RequestFailureNotifier::Target& target, const RefusedRequestTexts& texts,
                        unsigned long answersBefore) {
    if (!texts.keptUntilAnswered) {
        showRefused(target, texts);
        return;
    }
    ZUZ_LOG(zuz::LOG_INFO, CORE, kNotAnsweringTitle << ": the crew is told: " << texts.whileTried);
    const std::lock_guard lock(target.mutex);
    if (target.controller != nullptr && target.settingsAnswers == answersBefore) {
        target.controller->ShowNotification(keptAlert(kNotAnsweringTitle, texts.whileTried));
    }
}

/// The services' EFB client's requests no ground service took that are tried again now; none without a client.
std::vector<std::string> servicesRefusedNow() {
    Services* services = Services::existingInstance();
    const zuz::com::EfbClient* client = services != nullptr ? services->getEfbClient() : nullptr;
    return client != nullptr ? client->refusedRequestNames() : std::vector<std::string>{};
}

/// A listener that shows the alert of its table for a known content.
zuz::INotificationManager::Callback tableListener(const std::shared_ptr<RequestFailureNotifier::Target>& target,
                                                  const Texts& texts,
                                                  void (*show)(RequestFailureNotifier::Target&, const std::string&)) {
    return [target, &texts, show](const std::string&, const std::string& content) {
        if (const std::string* text = textFor(texts, content)) {
            show(*target, *text);
        }
    };
}

}  // namespace

RequestFailureNotifier::RequestFailureNotifier(ApplicationDelegate* controller)
    : mTarget(std::make_shared<Target>(controller)),
      mFailureLog(std::make_shared<zuz::com::RepeatedFailureLogs>(std::string(), CORE, zuz::LOG_ERROR)) {}

RequestFailureNotifier::~RequestFailureNotifier() {
    for (std::size_t i = 0; i < kNotifications.size(); ++i) {
        if (mHandles[i] != 0) {
            unregisterNotification(kNotifications[i], mHandles[i]);
        }
    }
    const std::lock_guard lock(mTarget->mutex);
    mTarget->controller = nullptr;
}

void RequestFailureNotifier::registerListeners() {
    registerListeners(servicesRefusedNow);
}

void RequestFailureNotifier::registerListeners(const RefusedNow& refusedNow) {
    mHandles[0] = registerNotification(kNotifications[0], tableListener(mTarget, kFlightPlanReceived, showFlightPlanAlert));
    mHandles[1] = registerNotification(kNotifications[1], tableListener(mTarget, kFlightPlanLoaded, showFlightPlanAlert));
    mHandles[2] = registerNotification(kNotifications[2], tableListener(mTarget, kBriefingReceived, showBriefingAlert));
    mHandles[3] = registerNotification(
        kNotifications[3], [target = mTarget, failures = mFailureLog](const std::string&, const std::string& content) {
            const auto failure = zuz::com::RequestFailure::fromContent(content);
            if (failure.name == "FlightPlan") {
                showFlightPlanAlert(*target, failure.cause == fpln::FplManager::kNoReplyCause
                                                 ? "Unable to load flight plan.\nThe data center did not answer."
                                                 : "Unable to load flight plan.\nNo connection to data center.");
            } else if (failure.name == "AocAssignProfile") {
                // The dispatcher's "Send" has no reply: without this word it would count as done.
                showAlert(*target, "Weather cannot be sent",
                          "The flights were not sent the weather.\nNo connection to data center.");
            } else if (failure.name == "WeatherData") {
                showWeatherAlert(*target, failure.cause);
            } else if (const auto refused = kRefusedRequests.find(failure.name); refused != kRefusedRequests.end()) {
                if (failure.cause == zuz::com::kNoQueueTookIt) {
                    showGivenUp(*target, refused->second);
                } else if (refused->second.keptUntilAnswered) {
                    // Lost with the connection, whose own notice tells; its owner asks again once it is back.
                    hideAlert(*target, kNotAnsweringTitle, refused->second.whileTried);
                }
            }
            failures->failed(failure.name, failure.logText());
        });
    mHandles[4] = registerNotification(kNotifications[4],
                                       [failures = mFailureLog](const std::string&, const std::string& content) {
                                           if (content == "ESTABLISHED") {
                                               failures->succeeded();
                                           }
                                       });
    mHandles[5] = registerNotification(
        kNotifications[5], [target = mTarget](const std::string&, const std::string& content) {
            const auto refused = kRefusedRequests.find(zuz::com::RequestFailure::fromContent(content).name);
            if (refused != kRefusedRequests.end()) {
                showRefused(*target, refused->second);
            }
        });
    // Any answer to the settings request, new settings or none: the ground service is there.
    const auto answered = [target = mTarget](const std::string&, const std::string&) { settingsAnswered(*target); };
    mHandles[6] = registerNotification(kNotifications[6], answered);
    mHandles[7] = registerNotification(kNotifications[7], answered);

    // Refused before these listeners were there, the services being started first: told now. A refusal between
    // the registration and this look is told twice, which shows one notice all the same.
    if (!refusedNow) {
        return;
    }
    unsigned long answersBefore = 0;
    {
        const std::lock_guard lock(mTarget->mutex);
        answersBefore = mTarget->settingsAnswers;
    }
    for (const std::string& name : refusedNow()) {
        if (const auto refused = kRefusedRequests.find(name); refused != kRefusedRequests.end()) {
            showRefusedEarlier(*mTarget, refused->second, answersBefore);
        }
    }
}

void RequestFailureNotifier::showFlightPlanError(const std::string& text) {
    showFlightPlanAlert(*mTarget, text);
}

void RequestFailureNotifier::showBriefingError(const std::string& text) {
    showBriefingAlert(*mTarget, text);
}
