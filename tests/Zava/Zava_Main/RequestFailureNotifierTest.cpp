/*
 * Checks how failed and refused requests are told to the user. A test posts a notification by name
 * with a text content; the notifier picks a title and text by the request and the cause and calls
 * the delegate, which records each call as text for comparison. The content is the request's name,
 * followed by a line break and the cause if there is one; without a cause the connection was
 * missing. A notice that stays up is closed by repeating its title and text, so the notifier has
 * to remember what it showed, and the steps of a test build on each other.
 */
#include "Zava/Zava_Main/RequestFailureNotifier.h"

#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/notifications/NotificationManager.h"
#include "messaging/com/RequestFailure.h"
#include "tests/Zava/Zava_Main/support/ServicesFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/gui/RecordingApplicationDelegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <vector>

namespace {

/// A notification posted and the calls of the controller it is to bring, none where it is to bring nothing.
struct NoticeStep {
    const char* notification;
    // For a request this is its name, then a line break and the cause; the name alone stands for a
    // lost connection.
    std::string content;
    // The order counts: an old notice has to be closed before the new one is shown.
    std::vector<std::string> calls;
};

class RequestFailureNotifierTest : public kivtest::ServicesFixture {
protected:
    // The services have to exist before a test posts anything, because notify() goes through their
    // notification manager.
    void SetUp() override { build(); }

    /// Posts each step's notification in turn and compares the controller's calls it brought.
    void expectSteps(const std::vector<NoticeStep>& steps) {
        for (const NoticeStep& step : steps) {
            // Only the recorded calls are cleared. The notifier keeps its memory of shown notices,
            // so each step's expected calls depend on the steps before it.
            delegate.clear();
            // The result is true as long as something listens, even where the step brings no call.
            EXPECT_TRUE(notify(step.notification, step.content));
            EXPECT_EQ(delegate.calls(), step.calls) << step.notification << " / " << step.content;
        }
    }

    bool notify(const std::string& name, const std::string& content) {
        return services->getNotificationManager()->notify(name, content);
    }

    bool loggedInfo(const std::string& text) const {
        for (const auto& line : log.lines()) {
            // Searching backwards from position 0 is a test for the beginning of the line, so a
            // line break or more text after it does not matter.
            if (line.level == zuz::LOG_INFO && line.module == zuz::moduleId("CORE") && line.text.rfind(text, 0) == 0) {
                return true;
            }
        }
        return false;
    }

    // A member of the fixture, so it outlives the notifier that each test creates locally and that
    // holds a pointer to it.
    kivtest::RecordingApplicationDelegate delegate;
};

TEST_F(RequestFailureNotifierTest, EachFailureShowsItsAlert) {
    struct Case {
        const char* notification;
        const char* content;
        std::optional<std::string> shown;  // none: nothing shown
    };
    // The expected calls are put together from an opening with the title, the text, and a closing
    // with the icon: plan + "Error in received flight plan." + icon makes one whole call.
    const std::string plan = R"(ShowNotificationText("F-PLN cannot be opened", ")";
    const std::string briefing = R"(ShowNotificationText("Preflight briefing cannot be opened", ")";
    const std::string icon = R"(", "Misc/AlertCircle.png"))";
    // The title used while a request that no queue took is still being repeated, in contrast to
    // the "cannot be opened" titles of a request that was given up.
    const auto notAnswering = [&icon](const std::string& text) {
        return R"(ShowNotificationText("Ground service not answering", ")" + text + icon;
    };
    // RequestRefused stands for a request still being repeated and RequestFailed for one given up,
    // so the same cause gets different texts. Contents are matched exactly: "EMPTY" alerts and
    // "empty" does not. The same word can also differ by notification: "NONE" means not found for
    // a received plan, no data for a loaded one, and brings nothing for a briefing.
    const std::vector<Case> cases = {
        {"FlightPlan received", "EMPTY", plan + "Requested flight plan is empty (no waypoints)." + icon},
        {"FlightPlan received", "INVALID", plan + "Error in received flight plan." + icon},
        {"FlightPlan received", "NONE", plan + "Requested flight plan not found." + icon},
        {"FlightPlan received", "empty", std::nullopt},
        {"FlightPlan received", "OK", std::nullopt},
        {"FlightPlan loaded", "EMPTY", plan + "Loaded flight plan is empty (no waypoints)." + icon},
        {"FlightPlan loaded", "INVALID", plan + "Error in loaded flight plan." + icon},
        {"FlightPlan loaded", "NONE", plan + "Loaded flight plan is empty (no data)." + icon},
        {"FlightPlan loaded", "TOO_LARGE", plan + "The flight plan is larger than the limit of 4 MB." + icon},
        {"FlightPlan received", "TOO_LARGE", plan + "The flight plan is larger than the limit of 4 MB." + icon},
        {"PreflightBriefing received", "EMPTY", briefing + "Requested preflight briefing not found." + icon},
        {"PreflightBriefing received", "INVALID", briefing + "Error in received preflight briefing." + icon},
        {"PreflightBriefing received", "NONE", std::nullopt},
        {"RequestFailed", "FlightPlan", plan + "Unable to load flight plan.\nNo connection to data center." + icon},
        {"RequestFailed", "FlightPlan\nthe ground service sent no reply in time",
         plan + "Unable to load flight plan.\nThe data center did not answer." + icon},
        {"RequestFailed", "PreflightBriefing", std::nullopt},
        {"RequestFailed", "WeatherData\nthe broker returned it: no queue took it",
         R"(ShowNotification("Weather cannot be loaded", "The ground service is not answering.)"
         "\nAsk for the weather again once it is back.\", \"Misc/AlertCircle.png\", -1)"},
        {"RequestFailed", "WeatherData",
         R"(ShowNotification("Weather cannot be loaded", "No connection to data center.", "Misc/AlertCircle.png", -1))"},
        {"RequestRefused", "PreflightBriefing\nthe broker returned it: no queue took it",
         notAnswering("The preflight briefing is asked again until it answers.")},
        {"RequestRefused", "AiracData\nthe broker returned it: no queue took it", std::nullopt},
        {"RequestFailed", "PreflightBriefing\nthe broker returned it: no queue took it",
         briefing + "The ground service is not answering.\nAsk for the briefing again once it is back." + icon},
        {"RequestFailed", "AocAssignProfile",
         R"(ShowNotificationText("Weather cannot be sent", "The flights were not sent the weather.)"
         "\nNo connection to data center." +
             icon},
        // Not taken by the broker while the connection was up: the crew reads what happened.
        {"RequestFailed", "FlightPlan\nthe broker refused it",
         plan + "Unable to load flight plan.\nThe data center refused the request." + icon},
        {"RequestFailed", "FlightPlan\nthe broker did not confirm it in time",
         plan + "Unable to load flight plan.\nThe data center did not confirm the request in time." + icon},
        {"RequestFailed", "FlightPlan\nit could not be published",
         plan + "Unable to load flight plan.\nThe request could not be sent to the data center." + icon},
        {"RequestFailed", "AocAssignProfile\nthe broker refused it",
         R"(ShowNotificationText("Weather cannot be sent", "The flights were not sent the weather.)"
         "\nThe data center refused the request." +
             icon},
        {"RequestFailed", "WeatherData\nthe broker refused it",
         R"(ShowNotification("Weather cannot be loaded", "The data center refused the request.)"
         "\nAsk for the weather again later.\", \"Misc/AlertCircle.png\", -1)"},
        {"RequestRefused", "PreflightBriefing\nthe broker did not confirm it in time",
         R"(ShowNotificationText("Data center not confirming requests", )"
         R"("The preflight briefing is asked again until the data center confirms it.", "Misc/AlertCircle.png"))"},
        {"RequestFailed", "PreflightBriefing\nthe broker did not confirm it in time",
         briefing + "The data center did not confirm the request in time.\nAsk for the briefing again later." + icon},
    };
    // One notifier runs through all cases, and a case shows one call at most. No case may
    // therefore leave behind a notice that a later case would have to close first.
    RequestFailureNotifier notifier(&delegate);
    notifier.registerListeners();
    for (const Case& c : cases) {
        delegate.clear();
        EXPECT_TRUE(notify(c.notification, c.content));
        // A case without a text expects an empty list, so any call at all fails it.
        const std::vector<std::string> expected =
            c.shown ? std::vector<std::string>{*c.shown} : std::vector<std::string>{};
        EXPECT_EQ(delegate.calls(), expected) << c.notification << " / " << c.content;
    }
    // The flight plan and briefing errors are also logged at info level, under a prefix of their
    // own.
    EXPECT_TRUE(loggedInfo("Flight plan error: Requested flight plan is empty (no waypoints)."));
    EXPECT_TRUE(loggedInfo("Preflight error: Error in received preflight briefing."));
    // A briefing lost with the connection shows nothing on the screen, so the log is the only
    // place where it can be checked.
    EXPECT_TRUE(log.contains("Sending of PreflightBriefing request failed because of missing connection."));
    EXPECT_TRUE(log.contains("Sending of FlightPlan request failed because of missing connection."));
}

// The settings' wait notice, shown while the request is still being repeated. It uses the kept
// form of the call, so it needs a matching call to close it.
const std::string kSettingsWaitCall = R"(ShowNotification("Ground service not answering", )"
                                      R"("The weather settings are asked again until it answers.", )"
                                      R"("Misc/AlertCircle.png", -1))";
// Closing names the same title and text but no icon. If the two texts differed, the notice shown
// would not be the one named.
const std::string kSettingsWaitHidden = R"(HideNotification("Ground service not answering", )"
                                        R"("The weather settings are asked again until it answers."))";
// The settings' second notice, shown once the request is given up for now. It takes the place of
// the wait notice.
const std::string kSettingsGivenUpCall = R"(ShowNotification("Weather settings cannot be loaded", )"
                                         R"("The ground service is not answering.)"
                                         "\n"
                                         R"(They are asked again in 5 minutes.", "Misc/AlertCircle.png", -1))";
const std::string kSettingsGivenUpHidden = R"(HideNotification("Weather settings cannot be loaded", )"
                                           R"("The ground service is not answering.)"
                                           "\n"
                                           R"(They are asked again in 5 minutes."))";

TEST_F(RequestFailureNotifierTest, TheSettingsNoticesStayUpTakeEachOthersPlaceAndCloseWhenTheGroundServiceAnswers) {
    // content() joins the name and the cause with a line break, which is the form that the
    // notifier takes apart again.
    const std::string refused = zuz::com::RequestFailure{"Features", zuz::com::kNoQueueTookIt}.content();
    // A refusal closes the give-up notice and shows the wait; a failure does the reverse; an
    // answer closes both. The closing calls come whether or not the notice is up: the very first
    // step already closes a give-up notice that was never shown. A failure without a cause closes
    // the wait and shows nothing in its place.
    const std::vector<NoticeStep> steps = {
        {"RequestRefused", refused, {kSettingsGivenUpHidden, kSettingsWaitCall}},
        {"RequestFailed", refused, {kSettingsWaitHidden, kSettingsGivenUpCall}},
        // Asked again later, and refused again.
        {"RequestRefused", refused, {kSettingsGivenUpHidden, kSettingsWaitCall}},
        {"CustomizationUnchanged", "", {kSettingsWaitHidden, kSettingsGivenUpHidden}},
        {"RequestRefused", refused, {kSettingsGivenUpHidden, kSettingsWaitCall}},
        // Lost with the connection, whose own notice tells.
        {"RequestFailed", "Features", {kSettingsWaitHidden}},
        {"RequestRefused", refused, {kSettingsGivenUpHidden, kSettingsWaitCall}},
        {"CustomizationReceived", "", {kSettingsWaitHidden, kSettingsGivenUpHidden}},
    };
    RequestFailureNotifier notifier(&delegate);
    // The function passed in reports the requests refused before the listeners existed. An empty
    // list means that there is nothing to catch up on.
    notifier.registerListeners([] { return std::vector<std::string>{}; });
    expectSteps(steps);
}

TEST_F(RequestFailureNotifierTest, TheProfilesGivenUpTellEachModeWhatItCanDo) {
    struct Case {
        const char* mode;
        std::string cause;
        const char* text;
    };
    // The first line of the text follows the cause, the second the mode. Dispatcher and master are
    // told that the list is asked again by itself, while the pilot is told what to do, "once it is
    // back" or "later" depending on the cause.
    const std::vector<Case> cases = {
        // The dispatcher's profile pass asks again by itself; "Check Dispatcher..." is the crew's.
        {"dispatcher", zuz::com::kNoQueueTookIt,
         "The ground service is not answering.\nThe profile list is asked again at the next update."},
        {"master", zuz::com::kBrokerRefusedIt,
         "The data center refused the request.\nThe profile list is asked again at the next update."},
        {"pilot", zuz::com::kNoQueueTookIt,
         "The ground service is not answering.\nAsk for the flight's profiles again with Check Dispatcher... once it "
         "is back."},
        {"pilot", zuz::com::kNotConfirmedInTime,
         "The data center did not confirm the request in time.\nAsk for the flight's profiles again with Check "
         "Dispatcher... later."},
    };
    RequestFailureNotifier notifier(&delegate);
    notifier.registerListeners();
    for (const Case& c : cases) {
        // The mode changes while the notifier is already registered, so it has to be read for each
        // notification and not kept from construction.
        setApplicationModeText(c.mode);
        delegate.clear();
        EXPECT_TRUE(notify("RequestFailed", zuz::com::RequestFailure{"SendAocProfileRequest", c.cause}.content()));
        const std::vector<std::string> calls = delegate.calls();
        // This check ends the test on an empty list, because back() must not be called on one.
        ASSERT_FALSE(calls.empty()) << c.mode << " / " << c.cause;
        // Only the last call is compared, since closing an earlier wait notice may come before the
        // alert.
        EXPECT_EQ(calls.back(), R"(ShowNotificationText("Weather profiles not loaded", ")" + std::string(c.text) +
                                    R"(", "Misc/AlertCircle.png"))")
            << c.mode << " / " << c.cause;
    }
    // Puts the mode back to empty, so that it does not carry over into the tests that follow.
    setApplicationModeText("");
}

TEST_F(RequestFailureNotifierTest, TheSettingsNoticesFollowTheCauseAndCloseAsTheyWereShown) {
    const std::string refusedTitle = "Data center refusing requests";
    const std::string whileTried = "The weather settings are asked again until the data center takes them.";
    const std::string refusedGivenUp = "The data center refused the request.\nThey are asked again in 5 minutes.";
    // Showing and closing share the title and text. `kept` adds the ending with the icon, which
    // belongs only to the call that shows.
    const auto call = [](const char* what, const std::string& title, const std::string& text, bool kept) {
        return std::string(what) + "(\"" + title + "\", \"" + text + "\"" +
               (kept ? ", \"Misc/AlertCircle.png\", -1)" : ")");
    };
    // The same request with two causes: the broker refused it, or returned it because no queue
    // took it. Each has its own title and text.
    const std::string nacked = zuz::com::RequestFailure{"Features", zuz::com::kBrokerRefusedIt}.content();
    const std::string returned = zuz::com::RequestFailure{"Features", zuz::com::kNoQueueTookIt}.content();
    // A new notice closes the earlier one of its own kind only if its text differs. The first step
    // therefore closes the wait with the text for no answer, which the notifier assumes before it
    // has shown another. In the third step the cause changes, so both notices are closed with the
    // refusal's text in which they were shown, not with the text of the present cause.
    const std::vector<NoticeStep> steps = {
        {"RequestRefused", nacked, {kSettingsGivenUpHidden, kSettingsWaitHidden,
                                    call("ShowNotification", refusedTitle, whileTried, true)}},
        {"RequestFailed", nacked, {call("HideNotification", refusedTitle, whileTried, false), kSettingsGivenUpHidden,
                                   call("ShowNotification", "Weather settings cannot be loaded", refusedGivenUp, true)}},
        // Asked again later, and now no queue takes it.
        {"RequestRefused", returned, {call("HideNotification", "Weather settings cannot be loaded", refusedGivenUp, false),
                                      call("HideNotification", refusedTitle, whileTried, false), kSettingsWaitCall}},
        {"CustomizationReceived", "", {kSettingsWaitHidden,
                                       call("HideNotification", "Weather settings cannot be loaded", refusedGivenUp,
                                            false)}},
    };
    RequestFailureNotifier notifier(&delegate);
    notifier.registerListeners([] { return std::vector<std::string>{}; });
    expectSteps(steps);
}

// The aircraft states follow the same rules as the settings but have no answer of their own. Their
// notices are closed when the request is reported as taken.
TEST_F(RequestFailureNotifierTest, TheStatesNoticesStayUpFollowTheCauseAndCloseWhenStatesAreTakenAgain) {
    const std::string whileTried = "The aircraft states are sent again until it answers.";
    const std::string whileRefused = "The aircraft states are sent again until the data center takes them.";
    const std::string givenUpTitle = "Aircraft states not sent";
    const std::string returnedGivenUp = "The ground service is not answering.\nThese aircraft states were not sent.";
    const std::string refusedGivenUp = "The data center refused the request.\nThese aircraft states were not sent.";
    const auto call = [](const char* what, const std::string& title, const std::string& text, bool kept) {
        return std::string(what) + "(\"" + title + "\", \"" + text + "\"" +
               (kept ? ", \"Misc/AlertCircle.png\", -1)" : ")");
    };
    // Two causes for the same request; switching between them below makes the notifier close a
    // notice under a title other than the one it is about to show.
    const std::string returned =
        zuz::com::RequestFailure{"AocEfbStateNotification", zuz::com::kNoQueueTookIt}.content();
    const std::string nacked =
        zuz::com::RequestFailure{"AocEfbStateNotification", zuz::com::kBrokerRefusedIt}.content();
    // Within one cause, a wait and a give-up replace each other. When the cause changes to a
    // refusal in the fourth step, the old wait is closed under "Ground service not answering"
    // before the new one appears under "Data center refusing requests". The give-up keeps its
    // title, but its text changes, so it too is closed with the old text first.
    const std::vector<NoticeStep> steps = {
        {"RequestRefused", returned, {call("HideNotification", givenUpTitle, returnedGivenUp, false),
                                      call("ShowNotification", "Ground service not answering", whileTried, true)}},
        {"RequestFailed", returned, {call("HideNotification", "Ground service not answering", whileTried, false),
                                     call("ShowNotification", givenUpTitle, returnedGivenUp, true)}},
        {zuz::com::kRequestTakenNotice, "AocEfbStateNotification",
         {call("HideNotification", "Ground service not answering", whileTried, false),
          call("HideNotification", givenUpTitle, returnedGivenUp, false)}},
        {"RequestRefused", nacked, {call("HideNotification", givenUpTitle, returnedGivenUp, false),
                                    call("HideNotification", "Ground service not answering", whileTried, false),
                                    call("ShowNotification", "Data center refusing requests", whileRefused, true)}},
        {"RequestFailed", nacked, {call("HideNotification", "Data center refusing requests", whileRefused, false),
                                   call("HideNotification", givenUpTitle, returnedGivenUp, false),
                                   call("ShowNotification", givenUpTitle, refusedGivenUp, true)}},
        {zuz::com::kRequestTakenNotice, "AocEfbStateNotification",
         {call("HideNotification", "Data center refusing requests", whileRefused, false),
          call("HideNotification", givenUpTitle, refusedGivenUp, false)}},
        // Only a request without an answer of its own is closed by its being taken.
        {zuz::com::kRequestTakenNotice, "PreflightBriefing", {}},
    };
    RequestFailureNotifier notifier(&delegate);
    notifier.registerListeners([] { return std::vector<std::string>{}; });
    expectSteps(steps);
}

TEST_F(RequestFailureNotifierTest, ARefusalBeforeTheListenersIsToldAsTheyRegister) {
    struct Case {
        const char* name;
        // Entries have the same form as the content of a RequestRefused notification: a name, with
        // a line break and a cause where one is known. A name alone counts here as no answer from
        // the ground service.
        std::vector<std::string> refusedNow;
        // Makes the function below post the settings' answer before it returns its list.
        bool answeredMeanwhile;
        std::vector<std::string> calls;
    };
    const std::string briefing = R"(ShowNotificationText("Ground service not answering", )"
                                 R"("The preflight briefing is asked again until it answers.", )"
                                 R"("Misc/AlertCircle.png"))";
    // Catching up shows a notice without closing a give-up first, unlike a refusal that arrives
    // later. In the case answered meanwhile, the list still names "Features" although the answer
    // has just closed both notices. The notifier must then not show the wait, since no further
    // answer would come to close it.
    const std::vector<Case> cases = {
        {"nothing refused", {}, false, {}},
        {"the settings", {"Features"}, false, {kSettingsWaitCall}},
        {"the settings and a briefing", {"Features", "PreflightBriefing"}, false, {kSettingsWaitCall, briefing}},
        {"one not told", {"AiracData"}, false, {}},
        {"the settings answered while looked at", {"Features"}, true, {kSettingsWaitHidden, kSettingsGivenUpHidden}},
        // Refused by the broker itself: the crew reads that, not a ground service that is away.
        {"the settings nacked",
         {"Features\nthe broker refused it"},
         false,
         {R"(ShowNotification("Data center refusing requests", )"
          R"("The weather settings are asked again until the data center takes them.", "Misc/AlertCircle.png", -1))"}},
        {"a briefing not confirmed",
         {"PreflightBriefing\nthe broker did not confirm it in time"},
         false,
         {R"(ShowNotificationText("Data center not confirming requests", )"
          R"("The preflight briefing is asked again until the data center confirms it.", "Misc/AlertCircle.png"))"}},
    };
    for (const Case& c : cases) {
        delegate.clear();
        // A new notifier for each case, so that no remembered text from the case before leads to
        // additional closing calls.
        RequestFailureNotifier notifier(&delegate);
        // The answer posted in here reaches the notifier, so its listeners are already in place
        // when it asks for the list. An answer in between can therefore not be lost.
        notifier.registerListeners([&] {
            if (c.answeredMeanwhile) {
                notify("CustomizationUnchanged", "");
            }
            return c.refusedNow;
        });
        EXPECT_EQ(delegate.calls(), c.calls) << c.name;
    }
    // Telling the crew is logged as well, with the title and the text in one line.
    EXPECT_TRUE(log.contains("Ground service not answering: the crew is told: "
                             "The weather settings are asked again until it answers."));
}

TEST_F(RequestFailureNotifierTest, ASettingsRefusalToldAsTheListenersRegisterClosesAsItWasShown) {
    RequestFailureNotifier notifier(&delegate);
    // The cause is not the one the notifier assumes at first, so closing works only if the text
    // shown during registration was remembered.
    notifier.registerListeners([] { return std::vector<std::string>{"Features\nthe broker refused it"}; });
    // Drops the call that showed the notice, leaving only the closing calls to compare.
    delegate.clear();
    EXPECT_TRUE(notify("CustomizationReceived", ""));
    // The wait is closed with the refusal's text. The give-up is closed with its initial text,
    // because none was shown in this test.
    EXPECT_EQ(delegate.calls(),
              (std::vector<std::string>{R"(HideNotification("Data center refusing requests", )"
                                        R"("The weather settings are asked again until the data center takes them."))",
                                        kSettingsGivenUpHidden}));
}

TEST_F(RequestFailureNotifierTest, TheWaitSaysWhatTheRequestWaitsForByWhatTheBrokerDidWithIt) {
    struct Case {
        const char* name;
        std::string cause;
        const char* title;
        const char* text;
    };
    // The title depends on the cause alone. The text also depends on the request: settings,
    // profiles and states take "them" and a briefing takes "it", and states are "sent again" where
    // the others are "asked again".
    const std::vector<Case> cases = {
        {"Features", zuz::com::kNoQueueTookIt, "Ground service not answering",
         "The weather settings are asked again until it answers."},
        {"Features", zuz::com::kBrokerRefusedIt, "Data center refusing requests",
         "The weather settings are asked again until the data center takes them."},
        {"Features", zuz::com::kNotConfirmedInTime, "Data center not confirming requests",
         "The weather settings are asked again until the data center confirms them."},
        {"Features", zuz::com::kNotPublished, "Requests not going out",
         "The weather settings are asked again until they go out."},
        {"PreflightBriefing", zuz::com::kNoQueueTookIt, "Ground service not answering",
         "The preflight briefing is asked again until it answers."},
        {"PreflightBriefing", zuz::com::kBrokerRefusedIt, "Data center refusing requests",
         "The preflight briefing is asked again until the data center takes it."},
        {"PreflightBriefing", zuz::com::kNotConfirmedInTime, "Data center not confirming requests",
         "The preflight briefing is asked again until the data center confirms it."},
        {"PreflightBriefing", zuz::com::kNotPublished, "Requests not going out",
         "The preflight briefing is asked again until it goes out."},
        {"SendAocProfileRequest", zuz::com::kBrokerRefusedIt, "Data center refusing requests",
         "The weather profiles are asked again until the data center takes them."},
        {"AocEfbStateNotification", zuz::com::kNotConfirmedInTime, "Data center not confirming requests",
         "The aircraft states are sent again until the data center confirms them."},
        {"AocEfbStateNotification", zuz::com::kNotPublished, "Requests not going out",
         "The aircraft states are sent again until they go out."},
    };
    RequestFailureNotifier notifier(&delegate);
    notifier.registerListeners([] { return std::vector<std::string>{}; });
    for (const Case& c : cases) {
        delegate.clear();
        EXPECT_TRUE(notify("RequestRefused", zuz::com::RequestFailure{c.name, c.cause}.content()));
        // The text stops after the icon, so it fits the kept form, which has a further argument,
        // as well as the pop-up form, which ends there.
        const std::string shown = "(\"" + std::string(c.title) + "\", \"" + c.text + "\", \"Misc/AlertCircle.png\"";
        const std::vector<std::string> calls = delegate.calls();
        // The cases run through one notifier, so a call closing the previous notice may come
        // first. Only calls that show something are counted, and there must be exactly one with
        // this title and text.
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [&shown](const std::string& call) {
                                    return call.starts_with("ShowNotification") && call.find(shown) != std::string::npos;
                                }),
                  1)
            << c.name << " / " << c.cause << "\n"
            << ::testing::PrintToString(calls);
        EXPECT_TRUE(log.contains(std::string(c.title) + ": the crew is told: " + c.text)) << c.name << " / " << c.cause;
    }
}

// The same text serves every cause; only the title tells the causes apart.
const std::string kListNotUpdated = "The flight list shown is not up to date.\nIt is asked for again at each update.";

std::string listNoticeCall(const char* what, const std::string& title) {
    // Made into a string first, because comparing two character pointers would compare addresses
    // instead of the text.
    const bool shown = std::string(what) == "ShowNotification";
    return std::string(what) + "(\"" + title + "\", \"" + kListNotUpdated + "\"" +
           (shown ? ", \"Misc/AlertCircle.png\", -1)" : ")");
}

// The list is polled, so a failure repeated at each poll must not bring its notice back each time.
// The notifier speaks only when the cause changes and closes the notice when a list arrives.
TEST_F(RequestFailureNotifierTest, AFlightListThatDoesNotGoThroughIsToldOnceAndTheNoticeGoesWhenAListComes) {
    // An empty cause gives the content of a request lost with the connection.
    const auto flights = [](const std::string& cause) { return zuz::com::RequestFailure{"FlightsReq", cause}.content(); };
    const std::string refusing = "Data center refusing requests";
    const std::string notConfirming = "Data center not confirming requests";
    // The loss of the connection brings no call and leaves the notice up: the next step, with
    // another cause, still has the refusing notice to close. Once a list has come, a second one
    // brings nothing, because this notice is closed only while it is up, unlike those of the
    // settings.
    const std::vector<NoticeStep> steps = {
        {"RequestFailed", flights(zuz::com::kBrokerRefusedIt), {listNoticeCall("ShowNotification", refusing)}},
        // The polls that follow meet the same: the dispatcher was told.
        {"RequestFailed", flights(zuz::com::kBrokerRefusedIt), {}},
        {"RequestFailed", flights(zuz::com::kBrokerRefusedIt), {}},
        // Lost with the connection, whose own notice tells.
        {"RequestFailed", flights(""), {}},
        // Another cause now: the notice says the one that holds.
        {"RequestFailed",
         flights(zuz::com::kNotConfirmedInTime),
         {listNoticeCall("HideNotification", refusing), listNoticeCall("ShowNotification", notConfirming)}},
        {"RequestFailed", flights(zuz::com::kNotConfirmedInTime), {}},
        {"FlightListReceived", "", {listNoticeCall("HideNotification", notConfirming)}},
        {"FlightListReceived", "", {}},
        {"RequestFailed", flights(zuz::com::kNotPublished), {listNoticeCall("ShowNotification", "Requests not going out")}},
        {"FlightListReceived", "", {listNoticeCall("HideNotification", "Requests not going out")}},
        {"RequestFailed",
         flights(zuz::com::kNoQueueTookIt),
         {listNoticeCall("ShowNotification", "Ground service not answering")}},
        {"FlightListReceived", "", {listNoticeCall("HideNotification", "Ground service not answering")}},
    };
    RequestFailureNotifier notifier(&delegate);
    notifier.registerListeners([] { return std::vector<std::string>{}; });
    expectSteps(steps);
    // The log names the cause even though repeated failures are told only once on the screen.
    EXPECT_TRUE(log.contains("Sending of FlightsReq request failed: the broker refused it."));
}

/// A call of the controller for a notice: shown kept, shown as a pop-up, or closed.
std::string noticeCall(const char* what, const std::string& title, const std::string& text) {
    const std::string call = std::string(what) + "(\"" + title + "\", \"" + text + "\"";
    // Compared as strings, since `what` is a pointer to characters. The three calls end
    // differently: kept with icon and a further argument, pop-up with icon alone, closing with
    // neither.
    if (std::string(what) == "ShowNotification") {
        return call + ", \"Misc/AlertCircle.png\", -1)";
    }
    return call + (std::string(what) == "ShowNotificationText" ? ", \"Misc/AlertCircle.png\")" : ")");
}

TEST_F(RequestFailureNotifierTest, EachDispatcherUpdateThatDoesNotGoThroughIsToldOnceUntilWhatItWaitsForComes) {
    const std::string numbers =
        "The flight numbers list shown is not up to date.\nIt is asked for again at each update.";
    const std::string profiles =
        "The weather profiles changed here have not reached the data center.\nThey are sent again at each update.";
    const std::string refusing = "Data center refusing requests";
    // Both requests fail for the same cause and so share a title. Their notices have to be kept
    // apart by request.
    const std::string numbersRefused =
        zuz::com::RequestFailure{"FlightPlansReq", zuz::com::kBrokerRefusedIt}.content();
    const std::string profilesRefused =
        zuz::com::RequestFailure{"SendAocProfiles", zuz::com::kBrokerRefusedIt}.content();
    // Each update has its own event that closes its notice: FlightPlansReceived for the flight
    // numbers and DispatcherProfilesAcknowledged for the profiles. A change of cause in between
    // closes the notice under the old title and shows the same text under the new one, and a
    // repeated failure or closing event brings nothing.
    const std::vector<NoticeStep> steps = {
        {"RequestFailed", numbersRefused, {noticeCall("ShowNotification", refusing, numbers)}},
        {"RequestFailed", numbersRefused, {}},
        // Lost with the connection, whose own notice tells.
        {"RequestFailed", "FlightPlansReq", {}},
        // Another list came: this one is still not current.
        {"FlightListReceived", "", {}},
        {"FlightPlansReceived", "", {noticeCall("HideNotification", refusing, numbers)}},
        {"FlightPlansReceived", "", {}},
        // The profile sends are told by the profiles manager, which knows whether they carried any.
        {"RequestFailed", profilesRefused, {}},
        {"DispatcherProfilesNotSent", profilesRefused, {noticeCall("ShowNotification", refusing, profiles)}},
        {"DispatcherProfilesNotSent", profilesRefused, {}},
        {"DispatcherProfilesNotSent",
         zuz::com::RequestFailure{"SendAocProfiles", zuz::com::kNoQueueTookIt}.content(),
         {noticeCall("HideNotification", refusing, profiles),
          noticeCall("ShowNotification", "Ground service not answering", profiles)}},
        {"DispatcherProfilesAcknowledged",
         "",
         {noticeCall("HideNotification", "Ground service not answering", profiles)}},
        {"DispatcherProfilesAcknowledged", "", {}},
    };
    // Has to be set before the steps, because profiles that were not sent are told only to a
    // dispatcher, as the end of this test shows.
    setApplicationModeText("dispatcher");
    RequestFailureNotifier notifier(&delegate);
    notifier.registerListeners([] { return std::vector<std::string>{}; });
    expectSteps(steps);
    EXPECT_TRUE(log.contains("Sending of FlightPlansReq request failed: the broker refused it."));

    // The crew sends no profiles of its own to be told of.
    setApplicationModeText("pilot");
    delegate.clear();
    // The last profile notice was closed in the steps above, so the silence here comes from the
    // mode and not from the rule that a repeat is not told again.
    EXPECT_TRUE(notify("DispatcherProfilesNotSent", profilesRefused));
    EXPECT_TRUE(delegate.calls().empty());
    setApplicationModeText("");
}

TEST_F(RequestFailureNotifierTest, TheProfileRequestsWaitStaysUntilTheProfilesComeTheGiveUpOrTheConnectionIsLost) {
    const std::string refusing = "Data center refusing requests";
    const std::string wait = "The weather profiles are asked again until the data center takes them.";
    const std::string refused =
        zuz::com::RequestFailure{"SendAocProfileRequest", zuz::com::kBrokerRefusedIt}.content();
    // The first refusal closes the wait in its initial wording, because the cause differs; later
    // refusals with the same cause only show it. Giving up brings a pop-up, which needs no closing
    // call afterwards, so the refusal that follows has nothing to close.
    const std::vector<NoticeStep> steps = {
        {"RequestRefused", refused,
         {noticeCall("HideNotification", "Ground service not answering",
                     "The weather profiles are asked again until it answers."),
          noticeCall("ShowNotification", refusing, wait)}},
        {"DispatcherSettingsReceived", "{}", {noticeCall("HideNotification", refusing, wait)}},
        {"RequestRefused", refused, {noticeCall("ShowNotification", refusing, wait)}},
        // Given up: the wait makes way for the alert, which goes by itself.
        {"RequestFailed", refused,
         {noticeCall("HideNotification", refusing, wait),
          noticeCall("ShowNotificationText", "Weather profiles not loaded",
                     "The data center refused the request.\nThe profile list is asked again at the next update.")}},
        {"RequestRefused", refused, {noticeCall("ShowNotification", refusing, wait)}},
        // Lost with the connection, whose own notice tells.
        {"RequestFailed", "SendAocProfileRequest", {noticeCall("HideNotification", refusing, wait)}},
    };
    // The mode decides the second line of the give-up alert: a dispatcher reads that the list is
    // asked again at the next update.
    setApplicationModeText("dispatcher");
    RequestFailureNotifier notifier(&delegate);
    notifier.registerListeners([] { return std::vector<std::string>{}; });
    expectSteps(steps);
    setApplicationModeText("");
}

TEST_F(RequestFailureNotifierTest, TheLogNamesTheCauseAndFoldsRepeatsUntilTheConnectionIsBack) {
    RequestFailureNotifier notifier(&delegate);
    notifier.registerListeners();
    // Counts error lines with exactly this text. A summary line that merely contains it is not
    // counted, so the number is that of the single failure lines.
    const auto errors = [this](const std::string& text) {
        int count = 0;
        for (const auto& line : log.lines()) {
            // A line may end with a line break.
            const bool same = line.text == text || line.text == text + "\n";
            count += line.level == zuz::LOG_ERROR && same ? 1 : 0;
        }
        return count;
    };
    const std::string lost = "Sending of FlightsReq request failed because of missing connection.";
    // The two failures alternate, so a repeat never follows directly on its like. Folding has to
    // go by the text of the failure, or each of the three rounds would write both lines again.
    for (int minute = 0; minute < 3; ++minute) {
        EXPECT_TRUE(notify("RequestFailed", "FlightsReq"));
        EXPECT_TRUE(notify("RequestFailed", "FlightPlansReq"));
    }
    EXPECT_EQ(errors(lost), 1) << "one line for a run of the same failure, beside another one";
    EXPECT_EQ(errors("Sending of FlightPlansReq request failed because of missing connection."), 1);

    // The return of the connection ends the run: the number of repeats is written, here 3, and the
    // memory is cleared, so that the next failure is logged in full.
    EXPECT_TRUE(notify("Connection", "ESTABLISHED"));
    EXPECT_TRUE(log.contains("the failure before came 3 times in a row: " + lost));
    EXPECT_TRUE(notify("RequestFailed", "FlightsReq"));
    EXPECT_EQ(errors(lost), 2) << "a failure after the reconnect is a new one";

    delegate.clear();
    // A failure with a cause gets a line of its own wording. It shows no alert for this request,
    // so the count below is that of the flight plan alone.
    EXPECT_TRUE(notify("RequestFailed", zuz::com::RequestFailure{"AiracData", zuz::com::kNoQueueTookIt}.content()));
    EXPECT_EQ(errors("Sending of AiracData request failed: the broker returned it: no queue took it."), 1);
    EXPECT_TRUE(notify("RequestFailed", zuz::com::RequestFailure{"FlightPlan", zuz::com::kNoQueueTookIt}.content()));
    EXPECT_EQ(delegate.count("ShowNotificationText"), 1) << "the flight-plan alert, whatever the cause";
}

TEST_F(RequestFailureNotifierTest, AfterDestructionANotificationReachesNothing) {
    {
        RequestFailureNotifier notifier(&delegate);
        notifier.registerListeners();
    }
    // "EMPTY" brings an alert for each of these three names while a notifier is registered, so a
    // listener left behind would show itself.
    for (const char* name : {"FlightPlan received", "FlightPlan loaded", "PreflightBriefing received"}) {
        // False means that nobody listens any more: the destructor has taken the listeners off.
        EXPECT_FALSE(notify(name, "EMPTY")) << name;
    }
    EXPECT_FALSE(notify("RequestFailed", "FlightPlan"));
    EXPECT_TRUE(delegate.calls().empty());
}

// Once the notifier's destructor has returned, no call may reach the controller, even from a
// thread that was delivering a notification at that moment.
TEST_F(RequestFailureNotifierTest, AServiceThreadNotifyingWhileNotifiersComeAndGoNeverReachesAGoneController) {
    // Both delivery modes of the notification manager have to keep this promise.
    for (const char* mode : {"blocking", "nonblocking"}) {
        services->getNotificationManager()->setMode(mode);
        std::atomic<bool> stop{false};
        std::atomic<long> posted{0};
        std::thread service([&] {
            // Posts without a pause, so that the destructor below is likely to meet a notification
            // under way.
            while (!stop.load()) {
                notify("FlightPlan received", "EMPTY");
                ++posted;
            }
        });
        for (int round = 0; round < 50; ++round) {
            // A controller for each round, created outside the inner block so that the notifier is
            // gone before it.
            auto controller = std::make_unique<kivtest::RecordingApplicationDelegate>();
            {
                RequestFailureNotifier notifier(controller.get());
                notifier.registerListeners();
                // Waits for a first alert, so the notifier is known to be receiving from the other
                // thread when it is destroyed.
                ASSERT_TRUE(kivtest::eventually([&] { return controller->count("ShowNotificationText") > 0; }))
                    << mode;
            }
            // Read after the destructor has returned, so this number has to be final.
            const int shown = controller->count("ShowNotificationText");
            // `posted` counts finished posts. The first of the three may have begun before this
            // line, but the two after it surely begin later and would raise the count if a
            // listener were left.
            const long until = posted.load() + 3;
            ASSERT_TRUE(kivtest::eventually([&] { return posted.load() >= until; })) << mode;
            EXPECT_EQ(controller->count("ShowNotificationText"), shown) << mode << " round " << round;
            // Deleted as the application object deletes it: a late call would use freed memory.
            controller.reset();
        }
        stop = true;
        // The thread uses the services through notify(), so it has to end before the fixture takes
        // them down; the next mode then starts with a thread of its own.
        service.join();
    }
}

TEST_F(RequestFailureNotifierTest, WithoutNotificationsTheNotifierOnlyLogs) {
    // Takes the notification manager away together with the services, and the pointer is cleared
    // so that nothing uses the destroyed instance.
    Services::destroyInstance();
    services = nullptr;
    {
        RequestFailureNotifier notifier(&delegate);
        // With nothing to register with, this has to log the failure and return, and the
        // destructor has to cope with listeners that were never registered.
        notifier.registerListeners();
        // A direct call does not pass through the notifications, so its alert still reaches the
        // delegate: the one counted below.
        notifier.showBriefingError("Error in received preflight briefing.");
    }
    EXPECT_TRUE(log.contains("registerNotification(): unable to register FlightPlan received"));
    EXPECT_EQ(delegate.count("ShowNotificationText"), 1);
}

}  // namespace
