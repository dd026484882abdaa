/*
 * Drives a GUI controller through weather downloads, briefing requests and issue reports, and
 * checks what the crew would see of them. A test builds the controller with start(), posts service
 * notifications on the hub with report(), and the following frame carries them through the
 * application delegate into the download operations. ReportsController records those operations
 * and the pop-ups in order and then lets the base class do the download work, so the recorded
 * calls can be compared with the state of the real status window. The fakes for connection,
 * briefings and customization are fixture members: they outlive each controller and keep their
 * contents when start() builds the next one.
 */
#include "Zava/Zava_Main/ConnectionServices.h"
#include "Zava/Zava_Main/GuiManagerBase.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "Zava/Zava_Main/interfaces/NotificationData.h"
#include "framework/config/IZavaConfigManager.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "messaging/payloads/FlightRecords.h"
#include "screens/dialogs/AboutDialog.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/ZavaWindowManager.h"
#include "services/briefing/IPreflightBriefingManager.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/support/FakeCustomizationManager.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kivtest::Calls;

// Default stream formatting keeps six significant digits and drops trailing zeros, so 0.5f reads
// "0.5", 1.0f reads "1" and 0.14f reads "0.14". The expected texts in the tables depend on that
// form.
std::string fractionText(float fraction) {
    std::ostringstream text;
    text << fraction;
    return text.str();
}

/// The controller with the download operations and the platform's report hand-off recorded; the
/// download operations still do their work.
class ReportsController final : public GuiManagerBase {
public:
    // The display is assigned in the body because displayDevice is not declared by this class and
    // so cannot stand in its initializer list.
    ReportsController(Environment environment, DisplayDevice* display) : GuiManagerBase(std::move(environment)) {
        displayDevice = display;
    }

    // These platform actions are empty because no test here looks at them; OpenURL answers true,
    // so a caller takes the page for opened.
    void SystemMessage(const std::string&, const std::string&) override {}
    bool OpenURL(const std::string&) override { return true; }
    void OpenDPF(const std::string&) override {}
    void ShowManual() override {}
    void LoadInitialPosition() override {}
    // Keeps the four values instead of handing them to a mail program, so that the SendReport
    // tests can read what would have been sent.
    void SendIssueReport(const std::string& address, const std::string& subject, const std::string& body,
                         const std::string& archivePath) override {
        reports.push_back({address, subject, body, archivePath});
    }
    // Records twice: calls gets the icon and the order among the other operations, while shown
    // models what is still on the screen. The base class is not called, so no real pop-up opens.
    void ShowNotification(const Gui::NotificationData& notification) override {
        calls.push_back("ShowNotification(" + notification.title + "|" + notification.text + "|" +
                        notification.icon + ")");
        shown.push_back(notification.title + "|" + notification.text);
        // A delay of zero or more means that the pop-up closes by itself. The suffix makes such an
        // entry differ from a plain title|text, so a test expecting the plain form also proves
        // that the pop-up stays until it is closed.
        if (notification.autoHideSeconds >= 0.0) {
            shown.back() += "|hides by itself";
        }
    }
    // Removes the first entry that equals title|text exactly. An unknown pop-up is ignored, and an
    // entry marked as hiding by itself does not match and stays listed.
    void HideNotification(const std::string& title, const std::string& text) override {
        const auto found = std::find(shown.begin(), shown.end(), title + "|" + text);
        if (found != shown.end()) {
            shown.erase(found);
        }
    }
    // The five download overrides record first and call the base class afterwards. Whatever the
    // base class triggers is therefore listed behind its cause, such as a ShowNotification entry
    // after the Error entry that led to it.
    void DataDownloadingWillStart() override {
        calls.push_back("WillStart");
        GuiManagerBase::DataDownloadingWillStart();
    }
    void DataDownloadingDidFinish() override {
        calls.push_back("DidFinish");
        GuiManagerBase::DataDownloadingDidFinish();
    }
    // Records the fraction as the controller was given it, before the status window sees it.
    void DataDownloadingProgress(float fraction) override {
        calls.push_back("Progress(" + fractionText(fraction) + ")");
        GuiManagerBase::DataDownloadingProgress(fraction);
    }
    void DataDownloadingError(const std::string& error) override {
        calls.push_back("Error(" + error + ")");
        GuiManagerBase::DataDownloadingError(error);
    }
    void DataDownloadingSupress() override {
        calls.push_back("Supress");
        GuiManagerBase::DataDownloadingSupress();
    }

    // The fields stand in the order of the SendIssueReport parameters, because SendIssueReport
    // fills a Report by position; changing the order would swap values without a compile error, as
    // they are all strings.
    struct Report {
        std::string address;
        std::string subject;
        std::string body;
        std::string archivePath;
    };

    // One list for all recorded operations, and for the WxState notifications that start() listens
    // to, so that a test can check the order between them.
    Calls calls;
    std::vector<Report> reports;
    /// The pop-ups shown and not hidden since, as title|text.
    std::vector<std::string> shown;
};

/// The transport the services report, switchable to ACARS.
class ReportsConnectionServices final : public IConnectionServices {
public:
    bool isAcarsFeatureEnabled() override { return acars; }
    int getComAdapterType() override { return acars ? 1 : 0; }
    // Never switches the transport: it only answers whether the wanted type is the current one,
    // for example false for type 1 while acars is false.
    bool setComAdapterType(int type) override { return type == getComAdapterType(); }
    bool isAcarsAdapter() override { return acars; }
    bool findStartupValue(const std::string&, std::string&) override { return false; }

    // Read anew on each call, so a test changes the transport by assigning this field.
    bool acars = false;
};

/// Records the requests and the deletions; stores nothing.
class RecordingBriefings final : public preflight::IPreflightBriefingManager {
public:
    // Recorded in the same list as the requests, so a test can see that the flag was set before
    // the request went out.
    void setFlag(bool flag) override { calls.push_back(flag ? "setFlag(true)" : "setFlag(false)"); }
    void requestPreflightBriefing(const zuz::com::UniqueFlight& flight) override {
        calls.push_back("request(" + flight.FlightID + "," + flight.DepartureDate + "," + flight.DepartureTime + "," +
                        flight.DepartureAirport + ")");
    }
    void setPath(const std::string&) override {}
    std::string getPath() const override { return {}; }
    preflight::PreflightBriefingFile findLatestBriefing(const zuz::com::UniqueFlight&) override { return {}; }
    void deleteAllBriefings() override { calls.push_back("deleteAllBriefings"); }
    preflight::BriefingFolderFault folderFault() const override { return fault; }
    void activate(const zuz::ServiceProperties*) override {}
    void deactivate() override {}
    void setCustomizationManager(zuz::ICustomizationManager*) override {}
    void setEfbClient(zuz::com::IEfbClient*) override {}
    void setNotificationManager(zuz::INotificationManager*) override {}
    void unsetCustomizationManager() override {}
    void unsetEfbClient() override {}
    void unsetNotificationManager() override {}

    Calls calls;
    // Handed out as it stands by folderFault(). Tests fill it before they post the folder
    // notification, since the text of the pop-up comes from it; a default-made value stands for no
    // fault.
    preflight::BriefingFolderFault fault;
};

// Owns the fakes and the one controller under test. Derived parameterized fixtures add only their
// table row, so start(), report() and the status helpers work the same in each test.
class GuiManagerBaseDownloadReportsTest : public kivtest::ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        replaceConnectionServices(&connection);
    }

    void TearDown() override {
        // The controller goes first, while the connection services and the base fixture it works
        // with are still in place. With the order reversed it would be destroyed after the things
        // it may still use.
        made.reset();
        replaceConnectionServices(nullptr);
        ControllerFixture::TearDown();
    }

    // Starts from the environment of the base fixture and replaces the callables that matter here.
    // Most of them capture this and read the members when called, so a test can change an answer
    // while the controller runs.
    GuiManagerBase::Environment reportsEnvironment() {
        GuiManagerBase::Environment env = environment();
        env.notifications = [this] { return notificationsAnswer; };
        env.userDataPath = [this] { return (folder / "UserData.json").string(); };
        env.accountPath = [this] { return (folder / "account.json").string(); };
        env.isClientReady = [] { return true; };
        env.efbClient = [this] { return &efbClient; };
        env.customization = [this] { return &customization; };
        env.userRecord = [this] { return userRecord; };
        return env;
    }

    // Builds a controller, connects it and runs its first frame. It may be called repeatedly in
    // one test; each call gives empty recordings in a new controller, but the fakes keep what was
    // set or recorded in them. Settings that must hold from the first frame have to be made before
    // the call.
    ReportsController& start() {
        // Destroys the previous controller before the next one is constructed. The assignment
        // alone would build the new one first, and for a moment two controllers would exist.
        made.reset();
        made = std::make_unique<ReportsController>(reportsEnvironment(), &screen);
        // The managers are set before InitWindow and the first frame, so that both already find
        // them.
        made->setWxDataManager(&services.weather);
        made->setFlightPlanStorage(&services.storage);
        made->setFlightPlanManager(&services.fplManager);
        made->setPbManager(&briefings);
        made->InitWindow(&services.airac, view.get());
        made->draw();
        made->update(0.1);
        // The download reports go to the one registered delegate, which is the controller.
        if (ApplicationDelegate::getInstance() != made.get()) {
            ApplicationDelegate::setInstance(nullptr);
            ApplicationDelegate::setInstance(made.get());
        }
        // The listener writes into the controller's own list, which shows whether the weather
        // state was posted before or after DidFinish.
        hub.registerListener("WxState", [this](const std::string&, const std::string& text) {
            made->calls.push_back("WxState(" + text + ")");
        });
        // Drops what starting up recorded and logged, so that a test sees only what it causes
        // itself. The shown list is left alone: a pop-up raised by the first frame stays listed,
        // which the briefing folder tests need.
        made->calls.clear();
        log.clear();
        return *made;
    }

    /// Posts a service notification and runs the frame that carries its task out.
    void report(const std::string& name, const std::string& text) {
        hub.notify(name, text);
        // The 0.1 s count as elapsed time for the windows too. A hide delay of 10 s set in this
        // frame may read 9.9 s afterwards, and the frame is part of the time from which the
        // remaining transfer time is worked out.
        made->update(0.1);
    }

    // Asked from the current controller on each use; a reference kept from before a start() would
    // belong to the controller that start() destroyed.
    Gui::StatusWindow& status() { return made->getWindowManager()->getStatusWindow(); }

    /// What the status window tells the crew: its text, its progress, or nothing.
    std::string statusShown() {
        // Visibility is checked first, because a hidden window can still hold its last progress or
        // message.
        if (!status().isVisible()) {
            return "hidden";
        }
        const std::string message = kivtest::shownMessage(status());
        // A message wins over the progress, and an empty message means that the window is in
        // progress mode. After a report of 40 percent the result is "progress 0.4".
        return message.empty() ? "progress " + fractionText(status().getProgress()) : message;
    }

    // Looks through the lines logged since the last clear. The level must be equal, but the text
    // may stand anywhere in the line, so prefixes added by the logger do not matter.
    bool logged(int level, const std::string& text) const {
        const auto lines = log.lines();
        return std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
            return line.level == level && line.text.find(text) != std::string::npos;
        });
    }

    // What the controller gets when it asks for the notifications. It is a pointer apart from the
    // hub so that a test can answer nullptr while the hub itself goes on delivering.
    zuz::INotificationManager* notificationsAnswer = &hub;
    ReportsConnectionServices connection;
    RecordingBriefings briefings;
    kivtest::FakeEfbClient efbClient;
    kivtest::FakeCustomizationManager customization;
    // The first entry holds the user's name, which is expected at the end of a report's subject;
    // the other two stay empty in these tests.
    std::array<std::string, 3> userRecord{};
    // Declared last and therefore destroyed first, in line with the order in TearDown.
    std::unique_ptr<ReportsController> made;
};

// One progress text and its expected effect. The progress value is compared only if statusShown is
// true; in the other rows it has no influence on the result.
struct ProgressCase {
    const char* mode;
    const char* text;
    Calls calls;
    bool statusShown;
    float progress;
};

class DownloadProgressTest : public GuiManagerBaseDownloadReportsTest,
                             public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(DownloadProgressTest, AProgressTextReachesTheStatusWindow) {
    const ProgressCase& c = GetParam();
    // Set before start(), so that the controller already comes up in this mode.
    setApplicationModeText(c.mode);
    start();

    report("WxDownload progress", c.text);

    // Compares the complete list, so an additional or misplaced call fails the test as well as one
    // that did not come.
    EXPECT_EQ(made->calls, c.calls);
    EXPECT_EQ(status().isVisible(), c.statusShown);
    if (c.statusShown) {
        EXPECT_FLOAT_EQ(status().getProgress(), c.progress);
    }
}

// The text is a whole percentage: "50" becomes 0.5. Out of range values are cut to the range
// before they are handed on, so "150" arrives as 1 and "-20" as 0, but only a text of exactly 100
// is followed by DidFinish. An empty text ends the progress through an empty error, and a text
// that is not entirely a number, such as "50%", causes no call at all.
INSTANTIATE_TEST_SUITE_P(
    Texts, DownloadProgressTest,
    ::testing::Values(ProgressCase{"pilot", "50", {"Progress(0.5)"}, true, 0.5f},
                      ProgressCase{"pilot", "0", {"Progress(0)"}, true, 0.0f},
                      // The pilot's state follows the finished download before the report does.
                      ProgressCase{"pilot", "100", {"Progress(1)", "WxState()", "DidFinish"}, false, 1.0f},
                      ProgressCase{"dispatcher", "100", {"Progress(1)", "DidFinish"}, false, 1.0f},
                      ProgressCase{"pilot", "", {"Error()"}, false, 0.0f},
                      // The window refuses fractions outside 0 to 1.
                      ProgressCase{"pilot", "150", {"Progress(1)"}, false, 1.0f},
                      ProgressCase{"pilot", "-20", {"Progress(0)"}, true, 0.0f},
                      ProgressCase{"pilot", "abc", {}, false, 0.0f},
                      ProgressCase{"pilot", "50%", {}, false, 0.0f}));

TEST_F(GuiManagerBaseDownloadReportsTest, AGarbledProgressTextIsLoggedAndIgnored) {
    start();

    // The leading digits must not be taken for 12 percent: the text counts as a whole or not at
    // all.
    report("WxDownload progress", "12x");

    EXPECT_TRUE(made->calls.empty());
    EXPECT_TRUE(logged(zuz::LOG_ERROR, "OnEfbWxDownloadProgress(...): not a whole percentage, ignored: 12x"));
}

TEST_F(GuiManagerBaseDownloadReportsTest, AFinishedDownloadWithoutNotificationsIsLoggedAndStillFinishes) {
    start();
    // Taken away only after start(), so that the finished download is what meets the null pointer.
    // The report still arrives, because it is posted on the hub directly.
    notificationsAnswer = nullptr;

    report("WxDownload progress", "100");
    // Put back before the checks, so that the hub is available again whatever the checks do and
    // when the controller is torn down.
    notificationsAnswer = &hub;

    // No WxState entry is expected, as there is nothing to post it through. DidFinish must come
    // all the same, or the download would never be closed for the crew.
    EXPECT_EQ(made->calls, (Calls{"Progress(1)", "DidFinish"}));
    EXPECT_TRUE(logged(zuz::LOG_ERROR, "notifications is nullptr in OnEfbWxDownloadProgress"));
}

// The text is what the service posts, and delivered is what reaches DataDownloadingError. They
// differ where an error is not meant for the crew: it then arrives empty, which hides the status
// window.
struct ErrorCase {
    bool acars;
    const char* text;
    const char* delivered;
    bool statusShown;
};

class DownloadErrorTest : public GuiManagerBaseDownloadReportsTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(DownloadErrorTest, AnErrorIsShownOrEndsTheProgress) {
    const ErrorCase& c = GetParam();
    connection.acars = c.acars;
    start();
    // Brings the window up first. Without a running progress the rows that expect a hidden window
    // would pass even if the error did nothing.
    report("WxDownload progress", "40");
    ASSERT_TRUE(status().isVisible());
    // Removes the Progress(0.4) entry, so that the list below holds just the error.
    made->calls.clear();

    report("WxDownload error", c.text);

    EXPECT_EQ(made->calls, Calls{"Error(" + std::string(c.delivered) + ")"});
    EXPECT_EQ(status().isVisible(), c.statusShown);
    if (c.statusShown) {
        EXPECT_EQ(kivtest::shownMessage(status()), c.delivered);
        // A negative delay stands for no automatic hiding.
        EXPECT_LT(status().getHideDelay(), 0.0) << "an error stays until the next download";
    }
}

// Without ACARS the text passes unchanged. Over ACARS "Timeout" is emptied while "No connection"
// is kept, and the comparison is exact: the same words with a trailing space are emptied too.
INSTANTIATE_TEST_SUITE_P(Texts, DownloadErrorTest,
                         ::testing::Values(ErrorCase{false, "Timeout", "Timeout", true},
                                           ErrorCase{true, "Timeout", "", false},
                                           ErrorCase{true, "No connection", "No connection", true},
                                           ErrorCase{true, "No connection ", "", false},
                                           ErrorCase{false, "", "", false}));

TEST_F(GuiManagerBaseDownloadReportsTest, ADownloadThatWaitsIsShownAndStacksANoticeEvenOverAcars) {
    // Each pair holds the error as posted, which is also the pop-up's title and the message of the
    // status window, and the text of the pop-up. These errors announce a wait, so unlike "Timeout"
    // they are shown over ACARS as well.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Weather download interrupted", "It is asked again once the connection is back."},
        {"Ground service not answering", "The weather is asked again until it answers."},
        {"Data center refusing requests", "The weather is asked again until the data center takes it."},
        {"Data center not confirming requests", "The weather is asked again until the data center takes it."},
        {"Requests not going out", "The weather is asked again until the data center takes it."}};
    for (const auto& [error, notice] : cases) {
        SCOPED_TRACE(error);
        connection.acars = true;
        // A new controller for each error, so the notice of the previous one cannot be in the
        // shown list.
        start();
        report("WxDownload progress", "40");
        made->calls.clear();

        report("WxDownload error", error);

        // The error is delivered before its notice is raised; both come out of the one report.
        EXPECT_EQ(made->calls, (Calls{"Error(" + error + ")",
                                      "ShowNotification(" + error + "|" + notice + "|Misc/AlertCircle.png)"}));
        EXPECT_EQ(made->shown, std::vector<std::string>{error + "|" + notice}) << "kept until closed";
        EXPECT_TRUE(status().isVisible());
        EXPECT_EQ(kivtest::shownMessage(status()), error);
    }
}

TEST_F(GuiManagerBaseDownloadReportsTest, ANoticeOfAWaitingRequestStaysUntilTheWeatherIsInItFailedOrNothingWaits) {
    // The notices are written as the recorder lists them, title|text without a suffix, which also
    // states that they do not hide by themselves.
    const std::string interrupted = "Weather download interrupted|It is asked again once the connection is back.";
    const std::string notAnswering = "Ground service not answering|The weather is asked again until it answers.";
    // The reports follow a download that was cut at 40 percent, with the interrupted notice
    // already up; shown is the complete list of pop-ups left at the end.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> reports;  // after the cut
        std::vector<std::string> shown;
    };
    // A newer wait replaces the older notice: after the cut and a refusal only the not answering
    // notice is left, not both. A failure counts by the first line of its text, which names the
    // request, with an optional reason after the line break. So "WeatherData\nno queue took it"
    // ends the wait, but "FlightPlan" and the timeout of another request leave it alone.
    const std::vector<Case> cases = {
        {"the weather comes after the reconnect", {{"WxDownload progress", "0"}, {"WxDownload progress", "100"}}, {}},
        {"the ground service is not back at the reconnect",
         {{"WxDownload progress", "0"}, {"WxDownload error", "Ground service not answering"}},
         {notAnswering}},
        {"asked again and answered while the ground service was missing",
         {{"WxDownload error", "Ground service not answering"},
          {"WxDownload progress", "0"},
          {"WxDownload progress", "50"},
          {"WxDownload progress", "100"}},
         {}},
        {"nothing waits any more",
         {{"WxDownload error", "Ground service not answering"}, {"WxDownload progress", ""}},
         {}},
        {"a timeout of another request", {{"WxDownload error", "Uplink timeout"}}, {interrupted}},
        // Its own pop-up tells the failure.
        {"the request reported failed after the reconnect", {{"RequestFailed", "WeatherData"}}, {}},
        {"the request refused until reported failed",
         {{"WxDownload error", "Ground service not answering"}, {"RequestFailed", "WeatherData\nno queue took it"}},
         {}},
        {"another request failed", {{"RequestFailed", "FlightPlan"}}, {interrupted}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        report("WxDownload start", "");
        report("WxDownload progress", "40");
        report("WxDownload error", "Weather download interrupted");
        // Stops the test here if the starting state is not reached, since a case expecting an
        // empty list would otherwise prove nothing.
        ASSERT_EQ(made->shown, std::vector<std::string>{interrupted}) << "kept until closed";
        for (const auto& [name, text] : c.reports) {
            report(name, text);
        }
        EXPECT_EQ(made->shown, c.shown);
    }
}

TEST_F(GuiManagerBaseDownloadReportsTest, AFailureThatSaysAskAgainGoesOnceTheWeatherIsAskedAgain) {
    const std::string notAnswering = "Ground service not answering|The weather is asked again until it answers.";
    const std::string interrupted = "Weather download interrupted|It is asked again once the connection is back.";
    // As the request-failure notifier shows them for the last weather request given up.
    const std::vector<std::pair<std::string, std::string>> failures = {
        {"WeatherData\nthe broker returned it: no queue took it",
         "The ground service is not answering.\nAsk for the weather again once it is back."},
        {"WeatherData", "No connection to data center."},
        {"WeatherData\nthe broker refused it", "The data center refused the request.\nAsk for the weather again later."},
        {"WeatherData\nthe broker did not confirm it in time",
         "The data center did not confirm the request in time.\nAsk for the weather again later."},
        {"WeatherData\nit could not be published",
         "The request could not be sent to the data center.\nAsk for the weather again later."}};
    // failureShown tells whether the failure pop-up is still up after the reports, and waitsShown
    // lists the wait notices expected besides it.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> reports;  // after the failure
        bool failureShown;
        std::vector<std::string> waitsShown;
    };
    // Any sign that the weather is asked again takes the failure down: a start, but also a cut
    // reported without a start before it. The timeout of another request is no such sign, so the
    // failure stays.
    const std::vector<Case> cases = {
        {"nothing is asked", {}, true, {}},
        {"the next download starts", {{"WxDownload start", ""}, {"WxDownload progress", "0"}}, false, {}},
        {"the next download is refused",
         {{"WxDownload start", ""}, {"WxDownload progress", "0"}, {"WxDownload error", "Ground service not answering"}},
         false,
         {notAnswering}},
        {"the next download is cut", {{"WxDownload error", "Weather download interrupted"}}, false, {interrupted}},
        {"the next download is in",
         {{"WxDownload start", ""}, {"WxDownload progress", "100"}, {"WxDownload progress", ""}},
         false,
         {}},
        {"another request times out", {{"WxDownload error", "Uplink timeout"}}, true, {}},
    };
    // Each failure text is combined with each case, so that a text the controller does not
    // recognise shows up by name in the trace.
    for (const auto& [failure, failureText] : failures) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", after " + failureText);
            start();
            report("WxDownload start", "");
            report("WxDownload progress", "0");
            report("WxDownload error", "Ground service not answering");
            // Ends the wait of the refusal just before, which removes its notice. That is why the
            // check below finds the failure pop-up alone.
            report("RequestFailed", failure.c_str());
            Gui::NotificationData notice;
            notice.title = "Weather cannot be loaded";
            notice.text = failureText;
            // Without this the recorder would add its suffix for a pop-up that hides by itself,
            // and neither the comparison nor a later HideNotification with the plain title and
            // text would match.
            Gui::NotificationWindowManager::disableAutoHide(notice);
            // Shown by the test itself, in place of the notifier that shows it in the program; the
            // controller only sees it pass through ShowNotification.
            made->ShowNotification(notice);
            ASSERT_EQ(made->shown, std::vector<std::string>{notice.title + "|" + notice.text});
            for (const auto& [name, text] : c.reports) {
                report(name, text);
            }
            // Built in the order of appearance, the failure before any later wait. No case here
            // expects both, so the order does not decide a result at present.
            std::vector<std::string> expected;
            if (c.failureShown) {
                expected.push_back(notice.title + "|" + notice.text);
            }
            expected.insert(expected.end(), c.waitsShown.begin(), c.waitsShown.end());
            EXPECT_EQ(made->shown, expected);
        }
    }
}

/// The notifications of one moment, as the services post them, and what the status window then tells.
struct WaitStep {
    // Posted together before a single frame runs, so the controller handles them in one go and
    // only the final state is seen.
    std::vector<std::pair<const char*, const char*>> reports;
    // Written in the form statusShown() returns: "hidden", "progress 0.4" or the message itself.
    const char* shown;
};

struct WaitCase {
    const char* name;
    std::vector<WaitStep> steps;
};

/// The steps of a download cut by the lost connection, up to three failed reconnection attempts. The client
/// tells of the cut while the controller handles the lost connection.
std::vector<WaitStep> cutAndNotBack(std::vector<WaitStep> after) {
    // The cut step posts the lost connection and the download error in one moment, in that order.
    // The message of the wait must survive the handling of the lost connection.
    std::vector<WaitStep> steps = {
        {{{"WxDownload start", ""}}, "progress 0"},
        {{{"WxDownload progress", "40"}}, "progress 0.4"},
        {{{"Connection", "LOST"}, {"WxDownload error", "Weather download interrupted"}},
         "Weather download interrupted"},
    };
    // Three attempts of two steps each follow the three steps above, so the steps passed in begin
    // as the tenth. Neither a new attempt nor its failure may replace the message of the wait.
    for (int attempt = 0; attempt < 3; ++attempt) {
        steps.push_back({{{"Connection", "INIT"}}, "Weather download interrupted"});
        steps.push_back({{{"Connection", "FAILED"}}, "Weather download interrupted"});
    }
    steps.insert(steps.end(), after.begin(), after.end());
    return steps;
}

TEST_F(GuiManagerBaseDownloadReportsTest, TheStatusWindowTellsAWaitUntilTheWeatherComesOrFails) {
    const char* const interrupted = "Weather download interrupted";
    const char* const notAnswering = "Ground service not answering";
    // While a wait is told, a start or a progress of 0 leaves the message in place; without a wait
    // the same reports show "progress 0". The first percentage above 0 proves that data is coming
    // and brings the progress back, so 14 turns the message into "progress 0.14". The wait also
    // ends with the reported failure of the weather request, but not with that of another request.
    const std::vector<WaitCase> cases = {
        {"cut, and the weather comes after the reconnect",
         cutAndNotBack({{{{"Connection", "INIT"}}, interrupted},
                        {{{"Connection", "ESTABLISHED"}}, interrupted},
                        // Asked again: no frame of it yet.
                        {{{"WxDownload start", ""}}, interrupted},
                        {{{"WxDownload progress", "0"}}, interrupted},
                        {{{"WxDownload progress", "50"}}, "progress 0.5"},
                        {{{"WxDownload progress", "100"}}, "hidden"}})},
        {"cut, and the request reported failed", cutAndNotBack({{{{"RequestFailed", "WeatherData"}}, "hidden"}})},
        {"cut, and the ground service missing at the reconnect",
         cutAndNotBack({{{{"Connection", "INIT"}, {"Connection", "ESTABLISHED"}}, interrupted},
                        {{{"WxDownload start", ""}, {"WxDownload progress", "0"}}, interrupted},
                        {{{"WxDownload error", notAnswering}}, notAnswering}})},
        {"refused, and a retry answered",
         {{{{"WxDownload start", ""}}, "progress 0"},
          {{{"WxDownload error", notAnswering}}, notAnswering},
          // Each retry taken is registered as a download of no frame yet.
          {{{"WxDownload progress", "0"}}, notAnswering},
          {{{"WxDownload progress", "0"}}, notAnswering},
          {{{"WxDownload progress", "50"}}, "progress 0.5"},
          {{{"WxDownload progress", "100"}}, "hidden"}}},
        {"refused until the request is reported failed",
         {{{{"WxDownload start", ""}}, "progress 0"},
          {{{"WxDownload error", notAnswering}}, notAnswering},
          {{{"WxDownload progress", "0"}}, notAnswering},
          {{{"RequestFailed", "WeatherData\nno queue took it"}}, "hidden"}}},
        {"answered at once",
         {{{{"WxDownload start", ""}}, "progress 0"},
          {{{"WxDownload progress", "50"}}, "progress 0.5"},
          {{{"WxDownload progress", "100"}}, "hidden"}}},
        {"refused through a long outage while automatic updates are asked, until the ground service is back",
         {{{{"WxDownload start", ""}, {"WxDownload progress", "0"}}, "progress 0"},
          {{{"WxDownload error", notAnswering}}, notAnswering},
          // The tries of a refused request show nothing, and no empty progress: the download is not over.
          // Two automatic updates, refused as well; the first request given up meanwhile tells nothing.
          {{{"WxDownload start", ""}, {"WxDownload progress", "0"}}, notAnswering},
          {{{"WxDownload error", notAnswering}}, notAnswering},
          {{{"WxDownload start", ""}, {"WxDownload progress", "0"}}, notAnswering},
          {{{"WxDownload error", notAnswering}}, notAnswering},
          // The ground service answers the updates' tries.
          {{{"WxDownload start", ""}, {"WxDownload progress", "14"}}, "progress 0.14"},
          {{{"WxDownload start", ""}, {"WxDownload progress", "21"}}, "progress 0.21"},
          {{{"WxDownload progress", "100"}, {"WxDownload progress", ""}}, "hidden"}}},
        {"another request's failure leaves the wait",
         {{{{"WxDownload start", ""}}, "progress 0"},
          {{{"WxDownload error", notAnswering}}, notAnswering},
          {{{"RequestFailed", "FlightPlan"}}, notAnswering}}},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        std::vector<std::string> shown;
        std::vector<std::string> expected;
        for (const WaitStep& step : c.steps) {
            for (const auto& [name, text] : step.reports) {
                // Calls the hub directly, because report() would run a frame after each
                // notification and the reports of a step would no longer fall into one moment.
                hub.notify(name, text);
            }
            made->update(0.1);
            shown.push_back(statusShown());
            expected.push_back(step.shown);
        }
        // Comparing the whole course at once shows in a failure how the window went on after the
        // first wrong step.
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(GuiManagerBaseDownloadReportsTest, AStartClearsTheLastMessageAndShowsNoProgress) {
    start();
    report("WxDownload error", "Timeout");
    ASSERT_EQ(kivtest::shownMessage(status()), "Timeout");
    made->calls.clear();

    // "Timeout" announces no wait, so a new start may clear it; the message of a wait would stay
    // until data arrives.
    report("WxDownload start", "");

    EXPECT_EQ(made->calls, Calls{"WillStart"});
    EXPECT_TRUE(status().isVisible());
    // Visible with an empty message is the progress mode, here at 0 because nothing has been
    // received yet.
    EXPECT_EQ(kivtest::shownMessage(status()), "");
    EXPECT_FLOAT_EQ(status().getProgress(), 0.0f);
}

TEST_F(GuiManagerBaseDownloadReportsTest, ATransferIsFollowedInTheStatusWindowFromItsStartToItsEnd) {
    start();
    report("WxDownload start", "");
    ASSERT_TRUE(status().isVisible());
    report("WxDownload progress", "37");
    // Twenty frames of 0.5 s add 10 s to the two frames of 0.1 s run by report(). The remaining
    // time follows from the share received: 10.2 s * 63 / 37 is about 17.4 s, shown in whole
    // seconds.
    for (int frame = 0; frame < 20; ++frame) {
        made->update(0.5);
        made->draw();
    }
    EXPECT_TRUE(status().isVisible());
    EXPECT_EQ(kivtest::shownMessage(status()), "") << "progress mode";
    EXPECT_EQ(status().getTitle(), "Uplinking Wx");
    EXPECT_FLOAT_EQ(status().getProgress(), 0.37f);
    // 10.2 s for 37 %: 17.4 s to go.
    EXPECT_EQ(status().getEtrText(), "17 s");

    report("WxDownload progress", "100");
    EXPECT_FALSE(status().isVisible());
    // Hiding does not reset the progress; it keeps its final value until a later report changes
    // it.
    EXPECT_FLOAT_EQ(status().getProgress(), 1.0f);

    // An error must bring back a window that the finished download has hidden.
    report("WxDownload error", "Timeout");
    EXPECT_TRUE(status().isVisible());
    EXPECT_EQ(kivtest::shownMessage(status()), "Timeout");
    EXPECT_LT(status().getHideDelay(), 0.0);
}

TEST_F(GuiManagerBaseDownloadReportsTest, ASuppressedDownloadSaysTheWeatherIsUpToDateForTenSeconds) {
    // The message does not depend on the mode, so both modes expect the same.
    for (const char* mode : {"pilot", "dispatcher"}) {
        SCOPED_TRACE(mode);
        setApplicationModeText(mode);
        start();

        report("WxDownload suppress", "");

        EXPECT_EQ(made->calls, Calls{"Supress"});
        EXPECT_TRUE(status().isVisible());
        EXPECT_EQ(kivtest::shownMessage(status()), "Requested weather is up to date.");
        // The frame that showed it has counted down already.
        EXPECT_NEAR(status().getHideDelay(), 10.0, 0.1 + 1e-9);
        EXPECT_TRUE(status().isHideArmed());
    }
}

TEST_F(GuiManagerBaseDownloadReportsTest, WithoutADelegateTheReportsAreLoggedAndDropped) {
    start();
    // Removed after start(), because start() registers the controller as the delegate.
    ApplicationDelegate::setInstance(nullptr);
    // Each notification with the line its handler logs. The handlers run without a delegate, so
    // nothing may reach the controller.
    const std::vector<std::pair<std::string, std::string>> reports = {
        {"WxDownload start", "OnEfbWxDownloadStart(...): appDelegate is NULL"},
        {"WxDownload progress", "OnEfbWxDownloadProgress(...): appDelegate is NULL"},
        {"WxDownload error", "OnEfbWxDownloadError(...): appDelegate is NULL"},
        {"WxDownload suppress", "OnEfbWxDownloadSuppress(...): appDelegate is NULL"},
    };
    for (const auto& [name, line] : reports) {
        // The same text serves all four. It has to be a valid percentage for the progress report,
        // which could otherwise be dropped as garbled before the delegate is looked at.
        report(name, "50");
        EXPECT_TRUE(logged(zuz::LOG_ERROR, line)) << name;
    }
    EXPECT_TRUE(made->calls.empty());
    EXPECT_FALSE(status().isVisible());
}

TEST_F(GuiManagerBaseDownloadReportsTest, WithoutAWindowManagerEachOperationLogsItsNameAndDoesNothing) {
    // Made by hand instead of with start(), which would call InitWindow. No frame is run and
    // status() is not used here, as both need the windows.
    made = std::make_unique<ReportsController>(reportsEnvironment(), &screen);
    // With a briefing manager set, an empty list of briefing calls shows that the missing window
    // manager stopped the operation, and not a missing briefing manager.
    made->setPbManager(&briefings);
    log.clear();
    // Called directly and not through the hub, each under the name that its log line must end
    // with.
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"DataDownloadingWillStart", [this] { made->DataDownloadingWillStart(); }},
        {"DataDownloadingDidFinish", [this] { made->DataDownloadingDidFinish(); }},
        {"DataDownloadingProgress", [this] { made->DataDownloadingProgress(0.5f); }},
        {"DataDownloadingError", [this] { made->DataDownloadingError("Timeout"); }},
        {"DataDownloadingSupress", [this] { made->DataDownloadingSupress(); }},
        {"RequestPdfBriefing", [this] { made->RequestPdfBriefing({"KV101", "2026-12-13", "0815", "EFHK"}); }},
        {"DeleteAllPreflightBriefings", [this] { made->DeleteAllPreflightBriefings(); }},
        {"SendReport", [this] { made->SendReport("report.zip"); }},
    };
    for (const auto& [name, operation] : operations) {
        // Cleared for each operation, so that a line of the one before cannot satisfy the check.
        log.clear();
        operation();
        EXPECT_TRUE(logged(zuz::LOG_ERROR, "mWindowManager is nullptr in " + name)) << name;
    }
    EXPECT_TRUE(briefings.calls.empty());
    EXPECT_TRUE(made->reports.empty());
}

TEST_F(GuiManagerBaseDownloadReportsTest, ABriefingRequestTellsTheModeSendsAndConfirms) {
    for (const auto& [mode, flag] : {std::pair{"pilot", "setFlag(true)"}, std::pair{"dispatcher", "setFlag(false)"}}) {
        SCOPED_TRACE(mode);
        setApplicationModeText(mode);
        start();
        // The fake outlives the controllers and start() does not clear it; the second mode would
        // otherwise still see the calls of the first.
        briefings.calls.clear();

        made->RequestPdfBriefing({"KV101", "2026-12-13", "0815", "EFHK"});

        // The flag tells pilot from dispatcher and has to be set before the request that it
        // applies to.
        EXPECT_EQ(briefings.calls, (Calls{flag, "request(KV101,2026-12-13,0815,EFHK)"}));
        // The pop-up has a title but no text, hence the two bars in a row.
        EXPECT_EQ(made->calls, Calls{"ShowNotification(Request for PDF briefing was sent||Misc/CheckmarkWhite.png)"});
        EXPECT_TRUE(logged(zuz::LOG_INFO, "RequestPreflightBriefing (KV101,2026-12-13,0815,EFHK)"));
    }
}

TEST_F(GuiManagerBaseDownloadReportsTest, WithoutABriefingManagerRequestAndDeletionAreLogged) {
    start();
    // Unset after start(), which sets it. The window manager is present, so the operations get as
    // far as the check for the briefing manager.
    made->unsetPbManager();
    log.clear();

    made->RequestPdfBriefing({"KV101", "2026-12-13", "0815", "EFHK"});
    made->DeleteAllPreflightBriefings();

    EXPECT_TRUE(logged(zuz::LOG_ERROR, "mPbManager is nullptr in RequestPdfBriefing"));
    EXPECT_TRUE(logged(zuz::LOG_ERROR, "mPbManager is nullptr in DeleteAllPreflightBriefings"));
    EXPECT_TRUE(made->calls.empty()) << "nothing was sent, so nothing is confirmed";
    EXPECT_TRUE(briefings.calls.empty());
}

TEST_F(GuiManagerBaseDownloadReportsTest, DeletingBriefingsAsksTheBriefingManager) {
    start();

    made->DeleteAllPreflightBriefings();

    EXPECT_EQ(briefings.calls, Calls{"deleteAllBriefings"});
}

TEST_F(GuiManagerBaseDownloadReportsTest, AReportGoesOnlyToConfiguredAddressesOrSaysThatThereIsNone) {
    // Leaves the administrator's address as the only one configured; it must then stand alone,
    // without a separator.
    getAppConfigManager()->setString("SupportEmail", "", "Internet");
    customization.set("AdminEmailAddress", "wx-admin@example.org");
    start();
    made->SendReport("/logs/report.zip");
    ASSERT_EQ(made->reports.size(), 1U);
    EXPECT_EQ(made->reports.front().address, "wx-admin@example.org");

    customization.set("AdminEmailAddress", "");
    // Starts again so that the report recorded above does not count: with neither address
    // configured the list has to stay empty, and a pop-up tells the user why.
    start();
    made->SendReport("/logs/report.zip");
    EXPECT_TRUE(made->reports.empty());
    EXPECT_EQ(made->calls, Calls{"ShowNotification(Issue report not sent|No support e-mail address is configured. "
                                 "Ask your administrator for the support address.|Misc/AlertCircle.png)"});
}

TEST_F(GuiManagerBaseDownloadReportsTest, BriefingsThatCannotBeStoredAreToldFromTheStartUntilOneIsStored) {
    // Set before start() and without any notification, so the controller must ask for the fault
    // itself when it comes up.
    briefings.fault.place = "/home/crew/.local/share/Kiv";
    briefings.fault.reason = "Permission denied";
    start();
    made->update(0.1);
    const std::string told = "Briefings are not stored|This folder cannot be written (Permission denied):\n"
                             "/home/crew/.local/share/Kiv\nAsk for access to that folder.";
    // Kept until it is over: a pop-up that timed out under the start-up warning could go unread.
    EXPECT_EQ(made->shown, std::vector<std::string>{told});

    // Told again, as it was, when a briefing is not stored (the pop-up of the same text comes to the front); a
    // fault found elsewhere takes its place.
    made->shown.clear();
    report(preflight::kBriefingFolderNotification, "UNWRITABLE");
    EXPECT_EQ(made->shown, std::vector<std::string>{told});
    briefings.fault.place = "/home/crew/.local/share/Kiv/ZavaClient";
    // The reason is still "Permission denied", but a file in the way takes precedence: the text
    // names the file and leaves the reason out. The old pop-up has gone, although its folder
    // differed from the new one.
    briefings.fault.fileInTheWay = true;
    report(preflight::kBriefingFolderNotification, "UNWRITABLE");
    EXPECT_EQ(made->shown, std::vector<std::string>{"Briefings are not stored|A file stands where a folder is "
                                                    "needed:\n/home/crew/.local/share/Kiv/ZavaClient\nHave that "
                                                    "file moved or removed."});
    EXPECT_TRUE(logged(zuz::LOG_WARN, "Briefings are not stored: the crew is told"));

    // The fault is cleared before the notification is posted, as the services would do it; the
    // notification is what makes the controller take the pop-up down.
    briefings.fault = {};
    report(preflight::kBriefingFolderNotification, "WRITABLE");
    EXPECT_TRUE(made->shown.empty());
}

TEST_F(GuiManagerBaseDownloadReportsTest, ABriefingTheDiskDidNotTakeIsToldWithItsFolder) {
    start();
    made->update(0.1);
    // The fault is made from the folder and the error number of the failed write. ENOSPC appears
    // in the pop-up as the system's own description, and the trailing slash of the folder is left
    // out there.
    briefings.fault = preflight::BriefingFolderFault::ofWrites("/data/briefings/", ENOSPC);
    report(preflight::kBriefingFolderNotification, "UNWRITABLE");
    EXPECT_EQ(made->shown, std::vector<std::string>{"Briefings are not stored|The briefing could not be stored in "
                                                    "this folder (No space left on device):\n/data/briefings\n"
                                                    "Free some space on its disk, or have the disk checked."});
}

TEST_F(GuiManagerBaseDownloadReportsTest, BriefingsThatCanBeStoredAreNotMentioned) {
    start();
    made->update(0.1);
    // With no fault set, the notification of a writable folder must not raise a pop-up of its own.
    report(preflight::kBriefingFolderNotification, "WRITABLE");
    EXPECT_TRUE(made->shown.empty());
}

TEST_F(GuiManagerBaseDownloadReportsTest, AReportWithoutItsArchiveSaysWhereItCouldNotBeWritten) {
    getAppConfigManager()->setString("SupportEmail", "support@kiv.example", "Internet");
    start();
    // The second argument is a note for the body of the mail. The report is sent even though the
    // archive path is empty, since a message without an archive is better than none.
    made->SendReport("", "No log archive is attached: none could be written in /home/crew/.local/share/Kiv/.");
    ASSERT_EQ(made->reports.size(), 1U);
    EXPECT_EQ(made->reports.front().archivePath, "");
    // The note stands as a paragraph of its own, with an empty line on each side, in front of the
    // closing text.
    EXPECT_NE(made->reports.front().body.find("\n\nNo log archive is attached: none could be written in "
                                              "/home/crew/.local/share/Kiv/.\n\nThank you for your feedback."),
              std::string::npos)
        << made->reports.front().body;
}

// The configured administrator's address and sign-in state, followed by the recipients and the end
// of the subject expected from them. The support address is the same in each row and is set in the
// test.
struct ReportCase {
    const char* adminAddress;
    bool signedIn;
    const char* address;
    const char* subjectEnd;
};

class SendReportTest : public GuiManagerBaseDownloadReportsTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(SendReportTest, TheReportGoesToSupportWithTheUserAndTheProgramInformation) {
    const ReportCase& c = GetParam();
    getAppConfigManager()->setString("SupportEmail", "support@kiv.example", "Internet");
    customization.set("AdminEmailAddress", c.adminAddress);
    signedIn = c.signedIn;
    // The name is filled only for a signed-in user, so that the record and the sign-in state
    // agree.
    userRecord = {c.signedIn ? "j.smith" : "", "", ""};
    start();
    // Laid out as when it was last shown, the dialog holds the information the report carries.
    Gui::AboutDialog& about = made->getWindowManager()->getAboutDialog();
    about.layout();
    // rfind with position 0 looks at the start of the text only, so it serves as a check for a
    // prefix; the report body is checked the same way below.
    ASSERT_EQ(about.getInfoText().rfind("Version: Kiv_V2.0.0.3", 0), 0U) << about.getInfoText();

    made->SendReport("/logs/report.zip");

    ASSERT_EQ(made->reports.size(), 1U);
    const ReportsController::Report& sent = made->reports.front();
    EXPECT_EQ(sent.address, c.address);
    const std::string subjectEnd = c.subjectEnd;
    // Protects the next line: with a subject shorter than the expected end the unsigned
    // subtraction would wrap around and substr would throw instead of reporting a failed check.
    ASSERT_GE(sent.subject.size(), subjectEnd.size());
    EXPECT_EQ(sent.subject.substr(sent.subject.size() - subjectEnd.size()), subjectEnd);
    EXPECT_EQ(sent.archivePath, "/logs/report.zip");
    // The body opens with the request to describe the issue, then leaves three empty lines to
    // write in, then the dialog's information and another empty line.
    EXPECT_EQ(sent.body.rfind("Please, describe the issue here, thank you.\n\n\n\n" + about.getInfoText() + "\n\n", 0), 0U)
        << sent.body;
    // Checked up to the indentation of the first number; the numbers themselves are not part of
    // this test.
    EXPECT_NE(sent.body.find("Thank you for your feedback. Your report message will be processed and forwarded to "
                             "support team. If you expect immediate reply, please contact KVT support team at "
                             "numbers:\n    "),
              std::string::npos);
    EXPECT_TRUE(logged(zuz::LOG_INFO, std::string("GuiManagerBase::SendReport address = ") + c.address));
}

// With no administrator address the support address stands alone, and without a user the subject
// ends in "None". With both addresses they are joined by a semicolon, support first, and the
// subject ends in the user's name.
INSTANTIATE_TEST_SUITE_P(Addresses, SendReportTest,
                         ::testing::Values(ReportCase{"", false, "support@kiv.example", "None"},
                                           ReportCase{"ops@example.org", true,
                                                      "support@kiv.example;ops@example.org", "j.smith"}));

}  // namespace
