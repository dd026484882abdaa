#include "Zava/Zava_Main/RequestFailureNotifier.h"

#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/Services.h"
#include "Zava/Zava_Main/WeatherRequestNotices.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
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
#include "services/dispatcher/IDispatcherManager.h"
#include "services/dispatcher/IProfilesManager.h"
#include "screens/map/NotificationWindowManager.h"

#include <map>

namespace {

using zuz::modules::CORE;

const std::array<std::string, 14> kNotifications = {"FlightPlan received",
                                                   "FlightPlan loaded",
                                                   "PreflightBriefing received",
                                                   "RequestFailed",
                                                   "Connection",
                                                   zuz::com::kRequestRefusedNotice,
                                                   "CustomizationReceived",
                                                   "CustomizationUnchanged",
                                                   zuz::com::kRequestTakenNotice,
                                                   dispatcher::kFlightListReceived,
                                                   dispatcher::kFlightPlansReceived,
                                                   dispatcher::kProfilesAcknowledgedNotification,
                                                   dispatcher::kProfilesNotSentNotification,
                                                   "DispatcherSettingsReceived"};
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

/// Why a request did not reach the data center, as the crew reads it, by the cause "RequestFailed" gives.
std::string causeText(const std::string& cause) {
    if (cause.empty()) {
        return "No connection to data center.";
    }
    if (cause == zuz::com::kNoQueueTookIt) {
        return "The ground service is not answering.";
    }
    if (cause == zuz::com::kBrokerRefusedIt) {
        return "The data center refused the request.";
    }
    if (cause == zuz::com::kNotConfirmedInTime) {
        return "The data center did not confirm the request in time.";
    }
    if (cause == zuz::com::kNotPublished) {
        return "The request could not be sent to the data center.";
    }
    if (cause == fpln::FplManager::kNoReplyCause) {
        return "The data center did not answer.";
    }
    return "The data center did not take the request.";
}

/// The crew asked for weather that will not come: said until the weather is in, as the map would otherwise
/// only lack it.
void showWeatherAlert(RequestFailureNotifier::Target& target, const std::string& cause) {
    Gui::NotificationData notice;
    notice.title = kWeatherFailedTitle;
    notice.text = kWeatherFailedNoConnection;
    if (cause == zuz::com::kNoQueueTookIt) {
        notice.text = kWeatherFailedNotAnswering;
    } else if (cause == zuz::com::kBrokerRefusedIt) {
        notice.text = kWeatherFailedRefused;
    } else if (cause == zuz::com::kNotConfirmedInTime) {
        notice.text = kWeatherFailedNotConfirmed;
    } else if (cause == zuz::com::kNotPublished) {
        notice.text = kWeatherFailedNotSent;
    }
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

/// Which notices of a request the broker did not take stay up until something closes them, rather than go by
/// themselves after seconds.
enum class Kept {
    None,
    /// The wait: closed by the answer, the give-up or the connection lost.
    TheWait,
    /// The wait, and the give-up until the answer comes or a new wait takes its place.
    Both,
};

/// What becomes of a request that the broker did not take, by the name "RequestFailed" gives it: said while it is
/// tried again, and once its tries are over. Those not here are told elsewhere or not tried again.
struct RefusedRequestTexts {
    /// What is done with it meanwhile, without for how long: "The weather settings are asked again".
    const char* triedAgain;
    /// Whether that names them in the plural: "until the data center takes them".
    bool plural;
    const char* givenUpTitle;
    /// The line after the cause once its tries are over: what becomes of it, and what the crew can do.
    std::string (*givenUpNext)(const std::string& cause);
    /// Which of its notices stay up. The start waits for the settings, and an alert gone after seconds leaves the
    /// crew minutes of a screen without weather unexplained; a wait of minutes told by a pop-up of seconds reads as
    /// over when it is not.
    Kept kept = Kept::None;
};

/// "once it is back" speaks of a ground service that is away; a refusal or a failed sending may end any time.
const char* whenToAskAgain(const std::string& cause) {
    return cause == zuz::com::kNoQueueTookIt ? "once it is back." : "later.";
}

const std::map<std::string, RefusedRequestTexts> kRefusedRequests = {
    {zuz::com::IEfbClient::kFeaturesRequest,
     {"The weather settings are asked again", true, "Weather settings cannot be loaded",
      [](const std::string&) {
          return "They are asked again in " + std::to_string(zuz::CustomizationManager::kAskAgainLaterSeconds / 60) +
                 " minutes.";
      },
      Kept::Both}},
    {"PreflightBriefing",
     {"The preflight briefing is asked again", false, "Preflight briefing cannot be opened",
      [](const std::string& cause) { return std::string("Ask for the briefing again ") + whenToAskAgain(cause); }}},
    // The dispatcher's profile pass asks for the profile list, and asks again by itself; the crew asks for its
    // flight's profiles with its own menu item.
    {"SendAocProfileRequest",
     {"The weather profiles are asked again", true, "Weather profiles not loaded",
      [](const std::string& cause) {
          if (isDispatcherMode()) {
              return std::string("The profile list is asked again at the next update.");
          }
          return std::string("Ask for the flight's profiles again with Check Dispatcher... ") + whenToAskAgain(cause);
      },
      Kept::TheWait}},
    // Kept until states are taken again: a refusal of every state would otherwise pop it up at each give-up.
    {"AocEfbStateNotification",
     {"The aircraft states are sent again", true, "Aircraft states not sent",
      [](const std::string&) { return std::string("These aircraft states were not sent."); }, Kept::Both}},
};

const std::string kNotAnsweringTitle = zuz::com::IEfbClient::kNotAnsweringText;

/// The title of the notice that a request is tried again, by what the broker did with it.
std::string triedAgainTitle(const std::string& cause) {
    if (cause == zuz::com::kBrokerRefusedIt) {
        return "Data center refusing requests";
    }
    if (cause == zuz::com::kNotConfirmedInTime) {
        return "Data center not confirming requests";
    }
    if (cause == zuz::com::kNotPublished) {
        return "Requests not going out";
    }
    return kNotAnsweringTitle;
}

/// The notice's text while the request is tried again: for how long, by what the broker did with it.
std::string whileTriedText(const RefusedRequestTexts& texts, const std::string& cause) {
    const std::string them = texts.plural ? "them" : "it";
    std::string until = "until it answers";  // under "Ground service not answering"
    if (cause == zuz::com::kBrokerRefusedIt) {
        until = "until the data center takes " + them;
    } else if (cause == zuz::com::kNotConfirmedInTime) {
        until = "until the data center confirms " + them;
    } else if (cause == zuz::com::kNotPublished) {
        until = texts.plural ? "until they go out" : "until it goes out";
    }
    return std::string(texts.triedAgain) + " " + until + ".";
}

std::string givenUpText(const RefusedRequestTexts& texts, const std::string& cause) {
    return causeText(cause) + "\n" + texts.givenUpNext(cause);
}

/// The notices of a request kept until answered that are up now, as they were shown: their titles and texts
/// follow the cause, and a notice is closed by the title and text it was shown with.
RequestFailureNotifier::Target::KeptNotices& keptNotices(RequestFailureNotifier::Target& target,
                                                         const std::string& name, const RefusedRequestTexts& texts) {
    auto [kept, made] = target.kept.try_emplace(name);
    if (made) {
        kept->second.whileTriedTitle = kNotAnsweringTitle;
        kept->second.whileTriedText = whileTriedText(texts, zuz::com::kNoQueueTookIt);
        kept->second.givenUpText = givenUpText(texts, zuz::com::kNoQueueTookIt);
    }
    return kept->second;
}

void hideKeptWhileTried(RequestFailureNotifier::Target& target, const std::string& name,
                        const RefusedRequestTexts& texts) {
    const std::lock_guard lock(target.mutex);
    const auto& kept = keptNotices(target, name, texts);
    if (target.controller != nullptr) {
        target.controller->HideNotification(kept.whileTriedTitle, kept.whileTriedText);
    }
}

/// The crew is told that the request waits for the broker to take it.
void showRefused(RequestFailureNotifier::Target& target, const std::string& name, const RefusedRequestTexts& texts,
                 const std::string& cause) {
    const std::string title = triedAgainTitle(cause);
    const std::string text = whileTriedText(texts, cause);
    ZUZ_LOG(zuz::LOG_INFO, CORE, title << ": the crew is told: " << text);
    if (texts.kept == Kept::None) {
        showAlert(target, title, text);
        return;
    }
    const std::lock_guard lock(target.mutex);
    auto& kept = keptNotices(target, name, texts);
    if (target.controller != nullptr) {
        if (texts.kept == Kept::Both) {
            target.controller->HideNotification(texts.givenUpTitle, kept.givenUpText);
        }
        if (kept.whileTriedTitle != title) {
            // Tried again for another cause now: the notice says the one that holds.
            target.controller->HideNotification(kept.whileTriedTitle, kept.whileTriedText);
        }
        target.controller->ShowNotification(keptAlert(title, text));
    }
    kept.whileTriedTitle = title;
    kept.whileTriedText = text;
}

/// The crew is told that the request is no longer tried.
void showGivenUp(RequestFailureNotifier::Target& target, const std::string& name, const RefusedRequestTexts& texts,
                 const std::string& cause) {
    const std::string text = givenUpText(texts, cause);
    if (texts.kept != Kept::Both) {
        if (texts.kept == Kept::TheWait) {
            hideKeptWhileTried(target, name, texts);
        }
        showAlert(target, texts.givenUpTitle, text);
        return;
    }
    const std::lock_guard lock(target.mutex);
    auto& kept = keptNotices(target, name, texts);
    if (target.controller != nullptr) {
        target.controller->HideNotification(kept.whileTriedTitle, kept.whileTriedText);
        if (kept.givenUpText != text) {
            target.controller->HideNotification(texts.givenUpTitle, kept.givenUpText);
        }
        target.controller->ShowNotification(keptAlert(texts.givenUpTitle, text));
    }
    kept.givenUpText = text;
}

/// The settings request is answered: what its notices said is over.
void settingsAnswered(RequestFailureNotifier::Target& target) {
    const std::string name = zuz::com::IEfbClient::kFeaturesRequest;
    const RefusedRequestTexts& texts = kRefusedRequests.at(name);
    const std::lock_guard lock(target.mutex);
    ++target.settingsAnswers;
    const auto& kept = keptNotices(target, name, texts);
    if (target.controller != nullptr) {
        target.controller->HideNotification(kept.whileTriedTitle, kept.whileTriedText);
        target.controller->HideNotification(texts.givenUpTitle, kept.givenUpText);
    }
}

/// The request is taken again: its notices are closed.
void requestTaken(RequestFailureNotifier::Target& target, const std::string& name, const RefusedRequestTexts& texts) {
    const std::lock_guard lock(target.mutex);
    const auto& kept = keptNotices(target, name, texts);
    if (target.controller != nullptr) {
        target.controller->HideNotification(kept.whileTriedTitle, kept.whileTriedText);
        target.controller->HideNotification(texts.givenUpTitle, kept.givenUpText);
    }
}

/// Profiles came from the ground service: it takes their requests again.
void profilesCame(RequestFailureNotifier::Target& target) {
    const std::string name = "SendAocProfileRequest";
    hideKeptWhileTried(target, name, kRefusedRequests.at(name));
}

/// Told of a refusal that came before the listeners, unless an answer to the settings came since answersBefore.
void showRefusedEarlier(RequestFailureNotifier::Target& target, const std::string& name,
                        const RefusedRequestTexts& texts, const std::string& cause, unsigned long answersBefore) {
    if (texts.kept == Kept::None) {
        showRefused(target, name, texts, cause);
        return;
    }
    const std::string title = triedAgainTitle(cause);
    const std::string text = whileTriedText(texts, cause);
    ZUZ_LOG(zuz::LOG_INFO, CORE, title << ": the crew is told: " << text);
    const std::lock_guard lock(target.mutex);
    if (target.controller != nullptr && target.settingsAnswers == answersBefore) {
        target.controller->ShowNotification(keptAlert(title, text));
        auto& kept = keptNotices(target, name, texts);
        kept.whileTriedTitle = title;
        kept.whileTriedText = text;
    }
}

/// A send of the dispatcher's updates that is not tried again, the next update sending anew. What it left as it
/// was reads as current: the dispatcher is told, once for all the updates that meet the same, and the notice follows
/// the cause until what it waits for comes.
struct UpdateNotice {
    /// The send as "RequestFailed" names it.
    const char* request;
    const char* text;
    /// What the log says of it.
    const char* logged;
};

const UpdateNotice kFlightListNotice = {
    "FlightsReq", "The flight list shown is not up to date.\nIt is asked for again at each update.",
    "the flight list is not updated"};
const UpdateNotice kFlightNumbersNotice = {
    "FlightPlansReq", "The flight numbers list shown is not up to date.\nIt is asked for again at each update.",
    "the flight numbers list is not updated"};
// Told by the profiles manager, and only when profiles changed here wait for the ground: the pass often sends none.
const UpdateNotice kProfilesNotice = {
    "SendAocProfiles",
    "The weather profiles changed here have not reached the data center.\nThey are sent again at each update.",
    "the profiles changed here are not sent"};

/// The send did not reach the data center.
void showUpdateRefused(RequestFailureNotifier::Target& target, const UpdateNotice& notice, const std::string& cause) {
    const std::string title = triedAgainTitle(cause);
    const std::lock_guard lock(target.mutex);
    std::string& shown = target.updateNoticeTitles[notice.request];
    if (shown == title) {
        return;
    }
    ZUZ_LOG(zuz::LOG_WARN, CORE, title << ": " << notice.logged << " (" << cause << "); the dispatcher is told");
    if (target.controller != nullptr) {
        if (!shown.empty()) {
            target.controller->HideNotification(shown, notice.text);
        }
        target.controller->ShowNotification(keptAlert(title, notice.text));
    }
    shown = title;
}

/// What the send waits for came: what is shown is current again.
void updateReceived(RequestFailureNotifier::Target& target, const UpdateNotice& notice) {
    const std::lock_guard lock(target.mutex);
    const auto shown = target.updateNoticeTitles.find(notice.request);
    if (shown == target.updateNoticeTitles.end() || shown->second.empty()) {
        return;
    }
    ZUZ_LOG(zuz::LOG_INFO, CORE, "What " << notice.request << " waits for came: the notice that "
                                         << notice.logged << " is closed");
    if (target.controller != nullptr) {
        target.controller->HideNotification(shown->second, notice.text);
    }
    target.updateNoticeTitles.erase(shown);
}

/// The services' EFB client's requests the broker did not take that are tried again now, each as
/// "RequestRefused" told it; none without a client.
std::vector<std::string> servicesRefusedNow() {
    Services* services = Services::existingInstance();
    const zuz::com::EfbClient* client = services != nullptr ? services->getEfbClient() : nullptr;
    return client != nullptr ? client->refusedRequests() : std::vector<std::string>{};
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
                showFlightPlanAlert(*target, "Unable to load flight plan.\n" + causeText(failure.cause));
            } else if (failure.name == "AocAssignProfile") {
                // The dispatcher's "Send" has no reply: without this word it would count as done.
                showAlert(*target, "Weather cannot be sent",
                          "The flights were not sent the weather.\n" + causeText(failure.cause));
            } else if (failure.name == "WeatherData") {
                showWeatherAlert(*target, failure.cause);
            } else if (failure.name == kFlightListNotice.request || failure.name == kFlightNumbersNotice.request) {
                // Lost with the connection, its own notice tells.
                if (zuz::com::isRefusal(failure.cause)) {
                    showUpdateRefused(
                        *target, failure.name == kFlightListNotice.request ? kFlightListNotice : kFlightNumbersNotice,
                        failure.cause);
                }
            } else if (const auto refused = kRefusedRequests.find(failure.name); refused != kRefusedRequests.end()) {
                if (zuz::com::isRefusal(failure.cause)) {
                    showGivenUp(*target, failure.name, refused->second, failure.cause);
                } else if (failure.cause.empty() && refused->second.kept != Kept::None) {
                    // Lost with the connection, whose own notice tells; its owner asks again once it is back.
                    hideKeptWhileTried(*target, failure.name, refused->second);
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
            const auto failure = zuz::com::RequestFailure::fromContent(content);
            if (const auto refused = kRefusedRequests.find(failure.name); refused != kRefusedRequests.end()) {
                showRefused(*target, failure.name, refused->second, failure.cause);
            }
        });
    // Any answer to the settings request, new settings or none: the ground service is there.
    const auto answered = [target = mTarget](const std::string&, const std::string&) { settingsAnswered(*target); };
    mHandles[6] = registerNotification(kNotifications[6], answered);
    mHandles[7] = registerNotification(kNotifications[7], answered);
    // Taken again by the broker: what the notices of a request without an answer of its own said is over.
    mHandles[8] = registerNotification(
        kNotifications[8], [target = mTarget](const std::string&, const std::string& content) {
            if (const auto refused = kRefusedRequests.find(content);
                refused != kRefusedRequests.end() && refused->second.kept == Kept::Both) {
                requestTaken(*target, content, refused->second);
            }
        });
    const auto closedBy = [target = mTarget](const UpdateNotice& notice) {
        return [target, &notice](const std::string&, const std::string&) { updateReceived(*target, notice); };
    };
    mHandles[9] = registerNotification(kNotifications[9], closedBy(kFlightListNotice));
    mHandles[10] = registerNotification(kNotifications[10], closedBy(kFlightNumbersNotice));
    mHandles[11] = registerNotification(kNotifications[11], closedBy(kProfilesNotice));
    mHandles[12] = registerNotification(
        kNotifications[12], [target = mTarget](const std::string&, const std::string& content) {
            // Not shown to the crew: a send of profiles is the dispatcher's.
            if (isDispatcherMode()) {
                showUpdateRefused(*target, kProfilesNotice, zuz::com::RequestFailure::fromContent(content).cause);
            }
        });
    mHandles[13] = registerNotification(kNotifications[13], [target = mTarget](const std::string&, const std::string&) {
        profilesCame(*target);
    });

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
    for (const std::string& content : refusedNow()) {
        const auto failure = zuz::com::RequestFailure::fromContent(content);
        if (const auto refused = kRefusedRequests.find(failure.name); refused != kRefusedRequests.end()) {
            showRefusedEarlier(*mTarget, failure.name, refused->second, failure.cause, answersBefore);
        }
    }
}

void RequestFailureNotifier::showFlightPlanError(const std::string& text) {
    showFlightPlanAlert(*mTarget, text);
}

void RequestFailureNotifier::showBriefingError(const std::string& text) {
    showBriefingAlert(*mTarget, text);
}
