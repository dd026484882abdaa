/*
 * Opens the About dialog inside the application's window manager and checks its texts, its
 * buttons, its mail link and its size. open() builds the manager, hides the agreement window and
 * the startup warning, and clears the recorded delegate calls, so a test sees just what its own
 * clicks cause. Settings and the customization are shared state, so the table tests set them
 * before the manager is made.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/TextBlockLink.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "screens/dialogs/AboutDialog.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/startup/StartupWarningDialog.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "tests/screens/ScopedCustomization.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/gui/GuiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace aboutdialogtest {
namespace {

class AboutDialogTest : public kivtest::WindowManagerFixture {
protected:
    AboutDialogTest() : WindowManagerFixture(640, 400) {}

    void TearDown() override {
        // The driver refers to the manager and goes before the base class tears down; the
        // customization stays in force until that teardown is over.
        driver.reset();
        WindowManagerFixture::TearDown();
        customization.reset();
    }

    Gui::AboutDialog& open() {
        makeWindowManager(640, 400);
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
        Gui::AboutDialog& about = manager->getAboutDialog();
        about.show();
        frame();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        // Forgets the calls recorded while the manager was starting, since tests compare the whole
        // call list.
        delegate.clear();
        return about;
    }

    void frame() { drawFrame(*manager); }

    void clickOn(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    std::unique_ptr<kivtest::ScopedCustomization> customization;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

struct InfoCase {
    const char* name;
    const char* cycle;
    const char* validFrom;
    const char* mode;
    const char* database;
    const char* text;
};

class AboutInfoTable : public AboutDialogTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(AboutInfoTable, ShowsTheVersionAndWhatIsKnownOfTheData) {
    const InfoCase& c = GetParam();
    customization =
        std::make_unique<kivtest::ScopedCustomization>(std::map<std::string, std::string>{{"mode", c.mode}});
    if (*c.database != '\0') {
        getAppConfigManager()->setString("AirportsDatabaseName", c.database, "Internet");
    }
    makeWindowManager(640, 400);
    Gui::AboutDialog& about = manager->getAboutDialog();
    about.setAiracSource([&c](std::string& cycle, std::string& validFrom) {
        cycle = c.cycle;
        validFrom = c.validFrom;
    });

    // No frame is drawn: layout() alone has to fetch the cycle and build the text.
    about.layout();

    EXPECT_EQ(about.getInfoText(), c.text);
}

// The cycle decides whether the AIRAC line appears: the first case has a date but no cycle and
// shows the version alone. The line drops the dashes of the date and the first two digits of the
// cycle, so 2024-03-21 becomes 20240321 and 202403 becomes 2403. The database name needs both the
// mode ba and a non-empty setting; bat shows that the mode is compared whole and not by its
// beginning. Case names become test names, which GoogleTest limits to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AboutInfoTable,
    ::testing::Values(InfoCase{"NoNavigationData", "", "2024-03-21", "at", "", "Version: Kiv_V2.0.0.3"},
                      InfoCase{"ACycle", "202403", "2024-03-21", "at", "",
                               "Version: Kiv_V2.0.0.3\nAIRAC valid from: 20240321, cycle: 2403"},
                      InfoCase{"TheMakersOperator", "202403", "2024-03-21", "ba", "Own Airports 7",
                               "Version: Kiv_V2.0.0.3\nAIRAC valid from: 20240321, cycle: 2403\nOwn Airports 7"},
                      InfoCase{"TheMakersOperatorWithoutData", "", "", "ba", "",
                               "Version: Kiv_V2.0.0.3"},
                      InfoCase{"AnotherModeAlmostAlike", "", "", "bat", "Own Airports 7", "Version: Kiv_V2.0.0.3"}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

TEST_F(AboutDialogTest, ReportIssueRunsTheReportActionThenCloses) {
    Gui::AboutDialog& about = open();
    ASSERT_TRUE(about.isVisible());
    EXPECT_TRUE(log.contains("AboutDialog shown."));
    // Gets one entry per run of the action, so comparing it with a single true checks two things:
    // the action ran once, and the dialog was still visible while it ran.
    std::vector<bool> visibleDuringAction;
    about.setReportAction([&] { visibleDuringAction.push_back(about.isVisible()); });

    clickOn(about.getReportButton());

    EXPECT_EQ(visibleDuringAction, std::vector<bool>{true});
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(log.contains("AboutDialog hiden."));
}

TEST_F(AboutDialogTest, WithoutAnActionReportIssueOnlyCloses) {
    Gui::AboutDialog& about = open();
    clickOn(about.getReportButton());
    EXPECT_FALSE(about.isVisible());

    about.show();
    frame();
    clickOn(about.getCloseButton());
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(delegate.calls().empty());
}

const char* const kMakersContacts =
    "For support please contact us at:\nE-mail: support@kiv.example\nTelephone: +1 800 555 0199 or +1 202 555 "
    "0147, option 6";

TEST_F(AboutDialogTest, TheSupportAddressIsALinkToAFeedbackMail) {
    Gui::AboutDialog& about = open();
    EXPECT_EQ(about.getContacts().getText(), kMakersContacts);
    const Gui::TextBlock* link = nullptr;
    // The text is split into blocks, and the link is told from plain text by its type. If there
    // were several links, the last would be taken.
    for (const auto& block : about.getContacts().getBlocks()) {
        if (dynamic_cast<const Gui::TextBlockLink*>(block.get()) != nullptr) {
            link = block.get();
        }
    }
    ASSERT_NE(link, nullptr);
    // The block's box is relative to the text control, so the control's own position is added.
    // With an origin x of 200 and a box from 40 to 100, the click lands at 270.
    const Gui::Point origin = about.getContacts().absolutePosition();
    const Gui::TextBlock::Box& box = link->getBox();
    driver->click(origin.x + static_cast<int>((box.left + box.right) / 2),
                  origin.y + static_cast<int>((box.bottom + box.top) / 2));

    EXPECT_EQ(delegate.calls(),
              std::vector<std::string>{"SendIssueReport(\"support@kiv.example\", \"Kiv Feedback\", \"\", \"\")"});
}

struct ContactsCase {
    const char* name;
    const char* email;
    const char* phone1;
    const char* phone2;
};

class AboutContactsTable : public AboutDialogTest, public ::testing::WithParamInterface<ContactsCase> {};

// The contacts are the maker's, not the deployment's: the support address of the
// settings is where issue reports go, and it does not change them.
TEST_P(AboutContactsTable, AreTheMakersWhateverTheSettingsHold) {
    const ContactsCase& c = GetParam();
    // Written before open(), so the dialog is created with these settings already in place.
    getAppConfigManager()->setString("SupportEmail", c.email, "Internet");
    getAppConfigManager()->setString("SupportPhone1", c.phone1, "Internet");
    getAppConfigManager()->setString("SupportPhone2", c.phone2, "Internet");
    Gui::AboutDialog& about = open();

    EXPECT_EQ(about.getContacts().getText(), kMakersContacts);
    EXPECT_TRUE(about.getReportButton().isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AboutContactsTable,
    ::testing::Values(ContactsCase{"Nothing", "", "", ""},
                      ContactsCase{"OnlyTheSecondPhone", "", "", "+44 20 7946 0000"},
                      ContactsCase{"OnlyTheAddress", "help@kiv.example", "", ""},
                      ContactsCase{"Everything", "help@kiv.example", "1", "2"}),
    [](const ::testing::TestParamInfo<ContactsCase>& info) { return std::string(info.param.name); });

TEST_F(AboutDialogTest, TheDialogFitsItsTextsAndTitleAndSitsInTheMiddle) {
    Gui::AboutDialog& about = open();
    const int margin = about.getMargin();
    // The dialog takes the widest of three needs: the title with four margins, the wider text with
    // two, and the two buttons with their gap and two margins. If these came to 300, 340 and 280
    // pixels, it would be 340 wide.
    const int textWidth = std::max(about.getInfo().width(), about.getContacts().width());
    const int buttonsWidth = 2 * mmToPx(Gui::TitledWindow::ROW_BUTTON_WIDTH_MM) +
                             mmToPx(Gui::TitledWindow::ROW_SPACING_MM) + 2 * margin;
    EXPECT_EQ(about.width(), std::max({about.getTitleStyle().getTextWidth("About Aurivel") + 4 * margin,
                                       textWidth + 2 * margin, buttonsWidth}));
    // Both buttons inside the frame, whatever the texts.
    EXPECT_GE(about.getReportButton().getPosition().x, 0);
    EXPECT_LE(about.getCloseButton().getPosition().x + about.getCloseButton().width(), about.width());
    EXPECT_GE(about.width(), about.getTitleStyle().getTextWidth("About Aurivel") + 4 * margin);
    EXPECT_EQ(about.getPosition().x, (640 - about.width()) / 2);
    // The buttons sit a margin above the lower edge, "Report Issue" first.
    EXPECT_EQ(about.getReportButton().getBottom(), margin - about.height());
    EXPECT_LT(about.getReportButton().getPosition().x, about.getCloseButton().getPosition().x);
    EXPECT_EQ(about.getReportButton().height(), mmToPx(8.18));
    // The contacts below the information, the line between them.
    EXPECT_LT(about.getContacts().getPositionY(), about.getInfo().getBottom());
}

}  // namespace
}  // namespace aboutdialogtest
