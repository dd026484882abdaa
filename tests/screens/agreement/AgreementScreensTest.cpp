/*
 * Drives the agreement shown at program start through a real window manager and checks its two
 * pages, the stored acceptance and the calls that show or hide the text view. start() builds the
 * manager, plugs in a settings store and recording callbacks, draws the first frames and creates
 * the driver that sends clicks. Tests then click controls or call the window directly, and look at
 * the state after a further frame. The rendering tests compare the drawn target with stored
 * reference images.
 */
#include "screens/floating/MetarFloatingWindow.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/display/DisplayScale.h"
#include "platform/settings/AgreementRecord.h"
#include "platform/settings/IUserSettingsStore.h"
#include "platform/settings/SettingsFileStore.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/startup/StartupWarningDialog.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/FakeDisplayDevice.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace agreementscreenstest {
namespace {

/// Keeps what is written; reads it back.
class MemoryStore final : public IUserSettingsStore {
public:
    // The status tells an absent key from one stored with an empty value; the value alone is "" in
    // both cases.
    SettingsRead read(const std::string& key) const override {
        SettingsRead result;
        const auto found = values.find(key);
        result.status = found != values.end() ? SettingsRead::FOUND : SettingsRead::NO_VALUE;
        result.value = found != values.end() ? found->second : std::string();
        return result;
    }
    // Writing cannot fail here, so the error text is left untouched.
    bool write(const std::string& key, const std::string& value, std::string&) override {
        values[key] = value;
        return true;
    }
    std::map<std::string, std::string> values;
};

/// The agreement at start on the application's window manager, as the program shows it.
class AgreementScreensTest : public kivtest::WindowManagerFixture {
protected:
    AgreementScreensTest() : WindowManagerFixture(640, 400) {}

    // The driver was built on the manager, so it goes before the base class takes its own things
    // down.
    void TearDown() override {
        driver.reset();
        WindowManagerFixture::TearDown();
    }

    // Without an argument the in-memory store is used. A test may call this again to imitate
    // another program start: the manager is then replaced, and references taken from the earlier
    // one must no longer be used.
    Gui::WindowsEulaWindow& start(IUserSettingsStore* settings = nullptr) {
        manager = std::make_unique<Gui::ZavaWindowManager>(nullptr, nullptr);
        manager->screenResized(640, 400);
        // This query and the signed-in one below are fixed to false, so the screens do not depend
        // on the state of the machine.
        manager->setAiracUpdateQuery([] { return false; });
        manager->setUserSettingsStore(settings != nullptr ? settings : &store);
        manager->initialize(mapManager(), mainView(), nullptr);
        manager->getMetarFloatingWindow().setSignedInQuery([] { return false; });
        delegate.setWindowManager(manager.get());
        manager->setFullscreenCallback([this](bool on) { fullscreen.push_back(on); });
        Gui::WindowsEulaWindow& agreement = manager->getAgreementWindow();
        // Records each request with its insets. The tests read this list, as no real text view is
        // attached.
        agreement.setTextViewCallback([this](bool show, int top, int side, int bottom) {
            textView.push_back({show, top, side, bottom});
        });
        frame();
        frame();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        return agreement;
    }

    void frame() { drawFrame(*manager); }

    // Clicks the middle of the control and draws a frame, so that the caller sees the result.
    void click(const Gui::Window& control) {
        driver->click((control.left() + control.right()) / 2, (control.top() + control.bottom()) / 2);
        frame();
    }

    /// A point of a page given in the page's coordinates.
    void clickAt(const Gui::Window& page, int x, int y) {
        // Screen y grows upwards, and page coordinates start at the page's top left corner, so
        // points inside the page have a negative y. With a page top of 400, y = -310 lands at 90.
        driver->click(page.left() + x, page.top() + y);
        frame();
    }

    struct TextViewCall {
        bool show;
        int top;
        int side;
        int bottom;
        // Lets EXPECT_EQ compare a recorded call as a whole.
        bool operator==(const TextViewCall&) const = default;
    };

    MemoryStore store;
    std::vector<bool> fullscreen;
    std::vector<TextViewCall> textView;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(AgreementScreensTest, TheFirstPageCoversTheScreen) {
    Gui::WindowsEulaWindow& agreement = start();
    ASSERT_TRUE(agreement.isVisible());
    EXPECT_EQ(agreement.size(), (Gui::Size{640, 400}));
    EXPECT_EQ(agreement.left(), 0);
    // The top edge is 400 and not 0, because y is counted from the bottom of the 400 pixel high
    // screen.
    EXPECT_EQ(agreement.top(), 400);
    EXPECT_TRUE(agreement.getInitialPage().isVisible());
    EXPECT_FALSE(agreement.getTextPage().isVisible());
    EXPECT_EQ(agreement.getInitialPage().getLogoKey(), "EulaLogo_548x170.png");
}

TEST_F(AgreementScreensTest, AcceptingFromTheFirstPageStoresTheVersionHidesAndNeverShowsTheText) {
    Gui::WindowsEulaWindow& agreement = start();
    bool told = false;
    manager->setAgreementAcceptedCallback([&told] { told = true; });
    click(agreement.getInitialPage().getAgreeButton());
    EXPECT_FALSE(agreement.isVisible());
    // Not even a hide request may be sent, since the text view was not shown in this run.
    EXPECT_TRUE(textView.empty());
    EXPECT_EQ(store.values[AGREEMENT_SETTINGS_KEY], AGREEMENT_CLIENT_VERSION);
    EXPECT_TRUE(isAgreementAccepted(store));
    EXPECT_TRUE(told);
    frame();
    EXPECT_TRUE(manager->getStartupWarningDialog().isVisible()) << "the warning follows the agreement";
}

TEST_F(AgreementScreensTest, TheLinkOpensTheTextPageAndBackReturns) {
    Gui::WindowsEulaWindow& agreement = start();
    const Gui::EulaLink& link = agreement.getInitialPage().getLink();
    // The middle of the link: half its height is subtracted because y grows upwards.
    clickAt(agreement.getInitialPage(), link.getX() + link.getWidth() / 2, link.getTop() - link.getHeight() / 2);
    ASSERT_TRUE(agreement.getTextPage().isVisible());
    EXPECT_FALSE(agreement.getInitialPage().isVisible());
    const Gui::TextEulaWindow::Insets insets = agreement.getTextPage().getInsets();
    ASSERT_EQ(textView.size(), 1U);
    EXPECT_EQ(textView[0], (TextViewCall{true, insets.top, insets.side, insets.bottom}));
    // The text must end above the button, so the bottom inset is the button's height plus one side
    // margin: with a height of 40 and a side of 10 it is 50.
    EXPECT_EQ(insets.bottom, agreement.getTextPage().getAgreeButton().height() + insets.side);

    const Gui::EulaLink& back = agreement.getTextPage().getBackLink();
    clickAt(agreement.getTextPage(), back.getX() + back.getWidth() / 2, back.getTop() - back.getHeight() / 2);
    EXPECT_TRUE(agreement.getInitialPage().isVisible());
    EXPECT_FALSE(agreement.getTextPage().isVisible());
    // Hiding passes zeros for the insets.
    EXPECT_EQ(textView.back(), (TextViewCall{false, 0, 0, 0}));
}

TEST_F(AgreementScreensTest, AcceptingFromTheTextPageHidesTheTextView) {
    Gui::WindowsEulaWindow& agreement = start();
    // Opens the page directly, so this test does not depend on where the link lies.
    agreement.showTextPage();
    frame();
    click(agreement.getTextPage().getAgreeButton());
    EXPECT_FALSE(agreement.isVisible());
    EXPECT_EQ(textView.back(), (TextViewCall{false, 0, 0, 0}));
    EXPECT_TRUE(isAgreementAccepted(store));
}

// "No" must leave full screen on acceptance, while "Yes" and a missing setting must both enter it.
TEST_F(AgreementScreensTest, TheFullScreenChoiceFollowsStartInFullScreen) {
    for (const char* value : {"No", "Yes", ""}) {
        SCOPED_TRACE(value);
        fullscreen.clear();
        Gui::WindowsEulaWindow& agreement = start();
        // The manager is first put in the opposite of the expected state, so that accepting has to
        // cause a change. The call recorded by this preparation is then cleared, which leaves
        // exactly one for the check.
        manager->setFullscreen(std::string(value) == "No");
        fullscreen.clear();
        // The empty string stands for a setting that is not written at all.
        if (*value != '\0') {
            getAppConfigManager()->setString("StartInFullScreen", value, "Display");
        }
        agreement.accept();
        EXPECT_EQ(fullscreen, std::vector<bool>{std::string(value) != "No"});
        EXPECT_EQ(manager->isFullscreen(), std::string(value) != "No");
        // Drops the configuration, so the value set here does not carry over to the next round.
        releaseAppConfigManager();
    }
}

// The button label and the agreement file are kept apart, so changing one without the other fails
// here. Both pages must also use the same label.
TEST_F(AgreementScreensTest, TheAgreementTextNamesTheButtonThatAcceptsIt) {
    Gui::WindowsEulaWindow& agreement = start();
    const std::string label = agreement.getInitialPage().getAgreeButton().getText();
    ASSERT_EQ(agreement.getTextPage().getAgreeButton().getText(), label);

    const std::string text = kivtest::readFile(kivtest::sourceDir() + "/Data/Images/Eula/Kiv_EULA.rtf");
    EXPECT_NE(text.find("By choosing " + label + " you agree"), std::string::npos) << text;
    EXPECT_EQ(text.find("Accept"), std::string::npos) << "no button reads Accept";
}

TEST_F(AgreementScreensTest, AHighDensityDisplayGetsTheLargeLogos) {
    kivtest::FakeDisplayDevice dense(2560, 1600, 323, 202, 201.0);
    DisplayScale::getInstance().setDisplayDevice(&dense);
    Gui::WindowsEulaWindow& agreement = start();
    agreement.showTextPage();
    frame();
    EXPECT_EQ(agreement.getInitialPage().getLogoKey(), "EulaLogo_1096x340.png");
    EXPECT_EQ(agreement.getTextPage().getLogoKey(), "EulaLogo2_750x50.png");
    // dense is a local object, so the manager is destroyed and the usual display put back before
    // it goes out of scope. The checks above are EXPECTs, so these two steps run even when one of
    // them fails.
    manager.reset();
    DisplayScale::getInstance().setDisplayDevice(&display);
}

TEST_F(AgreementScreensTest, ARecordThatDoesNotReadIsNamedOnTheFirstPageUntilAccepted) {
    const kivtest::TempDir dir;
    SettingsFileStore files(dir.str());
    Gui::WindowsEulaWindow& first = start(&files);
    ASSERT_TRUE(first.isVisible());
    EXPECT_TRUE(first.getInitialPage().getNoticeLines().empty()) << "a first start has nothing to tell";

    const std::string accepted =
        std::string("{\n    \"") + AGREEMENT_SETTINGS_KEY + "\": \"" + AGREEMENT_CLIENT_VERSION + "\"\n}\n";
    // Half of a valid record is an unfinished JSON text, so the file exists but cannot be read.
    // This must look different from a first start, where there is no file.
    kivtest::writeFile(files.filePath(), accepted.substr(0, accepted.size() / 2));
    Gui::WindowsEulaWindow& agreement = start(&files);
    ASSERT_TRUE(agreement.isVisible());
    const std::vector<std::string>& lines = agreement.getInitialPage().getNoticeLines();
    // One heading and at least one line of path.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "The stored acceptance could not be read:");
    std::string path;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // A long path is broken over several lines. Joined without separators they must give the
        // path exactly, so nothing may be cut off or added at the breaks.
        path += lines[i];
    }
    EXPECT_EQ(path, files.filePath()) << "the whole path";
    for (const std::string& line : lines) {
        // No line may be wider than the 640 pixel screen.
        EXPECT_LE(agreement.getInitialPage().getTextStyle().getTextWidth(line), 640) << line;
    }

    agreement.accept();
    // Accepting must replace the damaged record with one that reads, or the user would be asked
    // again at the next start.
    EXPECT_TRUE(checkAgreement(files).accepted) << "accepted again, the record reads at the next start";
}

TEST_F(AgreementScreensTest, FirstPageWithAnUnreadableRecordRendering) {
    Gui::WindowsEulaWindow& agreement = start();
    // A fixed path is set directly, because the name of a temporary folder could differ between
    // runs and change the image.
    agreement.setUnreadableRecord("/home/first-officer/.local/share/Kiv/application-data/registry.json");
    frame();
    frame();
    kivtest::expectRendering(target(), "eula-first-page-unreadable-record", {4, 0.002});
}

TEST_F(AgreementScreensTest, FirstPageRendering) {
    // start() has already drawn the page, so the target can be compared at once.
    start();
    kivtest::expectRendering(target(), "eula-first-page", {4, 0.002});
}

TEST_F(AgreementScreensTest, TextPageRendering) {
    Gui::WindowsEulaWindow& agreement = start();
    agreement.showTextPage();
    frame();
    frame();
    kivtest::expectRendering(target(), "eula-text-page", {4, 0.002});
}

}  // namespace
}  // namespace agreementscreenstest
