#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>

class ApplicationDelegate;

namespace zuz::com {
class RepeatedFailureLogs;
}

/// Turns the failed outcomes of flight-plan and preflight-briefing requests,
/// announced as notifications, into alert pop-ups. The listeners run on the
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

    /// Registers the four listeners with the services' notification manager, one for
    /// "Connection" that ends the folding of repeated failures, and one that tells the
    /// crew of a request no ground service took while it is tried again.
    void registerListeners();

    void showFlightPlanError(const std::string& text);
    void showBriefingError(const std::string& text);

    /// The controller as the listeners reach it; shared with listener copies
    /// that the notification manager may still be running.
    struct Target {
        explicit Target(ApplicationDelegate* target) : controller(target) {}
        std::mutex mutex;
        ApplicationDelegate* controller;
    };

private:
    const std::shared_ptr<Target> mTarget;
    /// Requests sent every period while the broker is down fail every period alike.
    const std::shared_ptr<zuz::com::RepeatedFailureLogs> mFailureLog;
    std::array<int, 6> mHandles{};
};
