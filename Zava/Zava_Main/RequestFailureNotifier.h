#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ApplicationDelegate;

namespace zuz::com {
class RepeatedFailureLogs;
}

/// Turns the failed outcomes of flight-plan and preflight-briefing requests,
/// announced as notifications, into alert pop-ups, and tells the dispatcher of a
/// flight list, flight numbers list or profile changes that stopped going through
/// until they do again. The listeners run on the
/// posting thread and only hand the pop-up to the controller, which shows it on
/// the GUI thread. Must be destroyed before the controller it holds: the
/// destructor removes the listeners.
class RequestFailureNotifier {
public:
    /// controller: not owned.
    explicit RequestFailureNotifier(ApplicationDelegate* controller);
    ~RequestFailureNotifier();
    RequestFailureNotifier(const RequestFailureNotifier&) = delete;
    RequestFailureNotifier& operator=(const RequestFailureNotifier&) = delete;

    /// The requests the broker did not take that are tried again now, each as "RequestRefused" told it: its name
    /// ("Features") and the cause of its refusal (RequestFailure content).
    using RefusedNow = std::function<std::vector<std::string>()>;

    /// Registers the listeners with the services' notification manager: those of the
    /// failed requests, one for "Connection" that ends the folding of repeated failures,
    /// one that tells the crew of a request no ground service took while it is tried
    /// again, two that close the settings' notices once the ground service answers them,
    /// one that closes the states' notices once the broker takes states again, one that closes the wait of the
    /// profile request once profiles come, those that close the notices of the dispatcher's updates once what
    /// they wait for comes, and one that tells of profiles changed here that were not sent. Then tells
    /// what the services' EFB client already tries again: the services start, and
    /// post, before the screen is there to listen.
    void registerListeners();
    /// As above, with what is tried again as refusedNow gives it.
    void registerListeners(const RefusedNow& refusedNow);

    void showFlightPlanError(const std::string& text);
    void showBriefingError(const std::string& text);

    /// The controller as the listeners reach it; shared with listener copies
    /// that the notification manager may still be running.
    struct Target {
        explicit Target(ApplicationDelegate* target) : controller(target) {}
        std::mutex mutex;
        ApplicationDelegate* controller;
        /// Answers to the settings request heard so far: a notice of an earlier look at the refusals must not
        /// follow the closing that an answer since brought.
        unsigned long settingsAnswers = 0;
        /// How the notices of a request kept until answered were last shown: closed by those words.
        struct KeptNotices {
            std::string whileTriedTitle;
            std::string whileTriedText;
            std::string givenUpText;
        };
        /// By the request's name.
        std::map<std::string, KeptNotices> kept;
        /// The titles of the notices that a send of the dispatcher's updates did not go, as they were shown, by the
        /// send's name; none while none is up.
        std::map<std::string, std::string> updateNoticeTitles;
    };

private:
    const std::shared_ptr<Target> mTarget;
    /// Requests sent every period while the broker is down fail every period alike.
    const std::shared_ptr<zuz::com::RepeatedFailureLogs> mFailureLog;
    std::array<int, 14> mHandles{};
};
