/*
 * Drives a page for a pasted flight-plan message and a dialog with departure, destination and
 * route, and checks what the user sees when a plan is taken or refused. A test primes the delegate
 * with a load result and an error of part, code and position, acts on the window, then reads the
 * recorded calls, the highlighted range, the field marks and the notice text. Part 0 goes with a
 * pasted message, 1 with the departure, 2 with the destination, 3 with the route and 4 with none
 * of them. The helpers share one window manager, which showDialog() or showPage() must create
 * before frame() or click() runs.
 */
#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "screens/dialogs/FlightPlanCopyPasteWindow.h"
#include "screens/dialogs/ManualFplDialog.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace flightplanentrytest {
namespace {

using Strings = std::vector<std::string>;
using Range = std::pair<int, int>;

/// The entry windows on a plain manager, in the middle of a screen that holds the dialog.
class FlightPlanEntryTest : public kivtest::GuiTest {
protected:
    FlightPlanEntryTest() : GuiTest(480, 360) {}

    // The manager is emptied and released before the base class tears down. The check covers tests
    // that open no window and so leave it null, as the one for endOfElement() does.
    void TearDown() override {
        if (manager) {
            manager->removeAllChildren();
        }
        manager.reset();
        GuiTest::TearDown();
    }

    // A modal dialog waits in a queue after show(), so the next one is brought up before drawing.
    // Without that step a shown dialog would not become visible.
    void frame() {
        manager->showNextModal();
        drawFrame(*manager);
    }

    // The dialog is added as a modal only when there is no manager yet. A second call in the same
    // test therefore reopens the dialog already held, while a test that loops over new dialogs
    // must reset the manager first, or the new dialog would not belong to it. A failed assertion
    // here ends this helper, not the calling test.
    void showDialog(Gui::Window& dialog) {
        if (!manager) {
            manager = makeManager();
            manager->addModal(&dialog);
        }
        dialog.show();
        frame();
        frame();
        ASSERT_TRUE(dialog.isVisible());
    }

    /// The page as the route-loading dialog holds it.
    void showPage(Gui::FlightPlanCopyPasteWindow& page) {
        manager = makeManager();
        manager->addChild(&page);
        // Positions name the top left corner and y grows upwards, so the page covers x from 40 to
        // 440 and y from 120 to 320 of the 480 x 360 screen.
        page.setSize(400, 200);
        page.setPosition(40, 320);
        page.show();
        frame();
    }

    // Clicks the middle of the window's bounds and then draws a frame, so callers can check the
    // result without drawing again. The bounds are read at the moment of the click, so the window
    // must have been laid out by an earlier frame.
    void click(Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        kivtest::GuiDriver(*manager).click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    // Sets the whole text at once instead of sending keys, so what the field held before is
    // replaced. The dialog still has to take this for an edit: a later test expects the error
    // window to hide on it.
    void typeInto(Gui::TextField& field, const std::string& text) {
        field.setText(text, true, true);
    }

    std::unique_ptr<Gui::WindowManager> manager;
};

// The end is exclusive: in "DCT BSN UT300" the element at 4 covers the indices 4 to 6 and the
// space at 7 ends it. Space, tab and line feed all count as ends, and an empty text gives 0.
TEST_F(FlightPlanEntryTest, AnElementEndsAtTheNextWhiteSpaceOrTheText) {
    EXPECT_EQ(Gui::endOfElement("DCT BSN UT300", 4), 7);
    EXPECT_EQ(Gui::endOfElement("DCT BSN\nUT300", 4), 7);
    EXPECT_EQ(Gui::endOfElement("DCT\tBSN", 0), 3);
    EXPECT_EQ(Gui::endOfElement("DCT BSN", 3), 3) << "on white space: there";
    EXPECT_EQ(Gui::endOfElement("DCT BSN", 5), 7) << "in the last element: the text's end";
    EXPECT_EQ(Gui::endOfElement("", 0), 0);
}

// The strike runs from the reported position, not from the start of the element around it, to the
// next white space. In this message LKPR1805 fills the indices 10 to 17 and the line feed is at
// 18, which gives the range 10 to 18.
TEST_F(FlightPlanEntryTest, APastedMessageRejectedAtAPositionIsStruckThroughToTheElementsEnd) {
    struct Case {
        int position;
        Range expected;
        const char* what;
    };
    const std::string message = "(FPL-ABC\n-LKPR1805\n-DCT BSN";
    const int length = static_cast<int>(message.size());
    // The message has 27 characters. Position 500 is drawn back to the last one and gives 26 to
    // 27, so that something is marked even when the position lies beyond the text. Position 25,
    // inside BSN, gives 25 to 27.
    for (const Case& c : {Case{10, {10, 18}, "inside the message"}, Case{500, {length - 1, length}, "beyond the text"},
                          Case{length - 1, {length - 1, length}, "at the last character"},
                          Case{length - 2, {length - 2, length}, "inside the last element"}}) {
        Gui::FlightPlanCopyPasteWindow page;
        showPage(page);
        clipboard.setText(message);
        click(page.getClearPasteButton());
        ASSERT_EQ(page.getMessageField().getText(), message);
        delegate.setFlightPlanResult(false);
        delegate.setIcaoErrors(0, -1, c.position);
        EXPECT_FALSE(page.loadFlightPlan()) << c.what;
        EXPECT_TRUE(page.getMessageField().isHighlightOn()) << c.what;
        EXPECT_EQ(page.getMessageField().getHighlightRange(), c.expected) << c.what;
        EXPECT_TRUE(page.getErrorWindow().isVisible()) << c.what;
        // The page is a local of the loop body, so it leaves the manager before it is destroyed.
        // The next showPage() makes a new manager.
        manager->removeAllChildren();
    }
}

// The message is far longer than the field can show at once, and the marked positions lie in its
// first line, in the middle and in its last line. Whichever is marked, the field has to scroll
// there and the banner has to keep off that line.
TEST_F(FlightPlanEntryTest, TheErrorBannerLeavesTheMarkedElementInViewUncovered) {
    std::string message = "(FPL-KIV100-IS\n-A320/M-SDE2E3FGHIJ1RWY/LB1\n-EDDF0745\n-N0450F350 ANEKI DCT";
    // Thirty pairs of waypoint and DCT make one very long line of the route, so that BADPOINT
    // lands far below the first line of the field.
    for (int i = 0; i < 30; ++i) {
        message += " WPT" + std::to_string(i) + " DCT";
    }
    message += " BADPOINT DCT\n-LFPG0105\n-PBN/A1B1)";
    const int bad = static_cast<int>(message.find("BADPOINT"));
    for (const int position : {1, 5, bad, static_cast<int>(message.size()) - 3}) {
        SCOPED_TRACE(position);
        Gui::FlightPlanCopyPasteWindow page;
        showPage(page);
        clipboard.setText(message);
        click(page.getClearPasteButton());
        delegate.setFlightPlanResult(false);
        delegate.setIcaoErrors(0, -1, position);
        ASSERT_FALSE(page.loadFlightPlan());
        frame();
        frame();

        Gui::MultilineTextField& field = page.getMessageField();
        const int line = field.positionOfIndex(field.getHighlightRange().first).line;
        // Both extents are distances measured down from the top of the field. Subtracting them
        // from field.top() gives screen heights that can be compared with the banner.
        const auto [below, bottomBelow] = field.lineExtentBelowTop(line);
        const int lineTop = field.top() - below;
        const int lineBottom = field.top() - bottomBelow;
        EXPECT_LE(lineTop, field.top());
        EXPECT_GE(lineBottom, field.bottom());
        const Gui::Window& banner = page.getErrorWindow();
        ASSERT_TRUE(banner.isVisible());
        // The line and the banner are apart when the line ends at or above the banner's top, or
        // begins at or below its bottom. Touching edges are allowed.
        EXPECT_TRUE(lineBottom >= banner.top() || lineTop <= banner.bottom())
            << "line " << lineBottom << ".." << lineTop << ", banner " << banner.bottom() << ".." << banner.top();
        manager->removeAllChildren();
    }
}

// Follows one page through an empty load, a refusal, a new paste and a success. The new paste
// alone has to remove both the highlight and the error window, before anything is loaded again.
TEST_F(FlightPlanEntryTest, PastingAfterAFailureRemovesTheMarksAndLoadingAnEmptyPageDoesNothing) {
    Gui::FlightPlanCopyPasteWindow page;
    showPage(page);
    EXPECT_FALSE(page.loadFlightPlan());
    EXPECT_EQ(delegate.count("LoadFullIcaoFlightPlan"), 0) << "an empty message is not sent";

    clipboard.setText("(FPL-BAD)");
    click(page.getClearPasteButton());
    delegate.setIcaoErrors(0, -1, 5);
    EXPECT_FALSE(page.loadFlightPlan());
    ASSERT_TRUE(page.getErrorWindow().isVisible());

    clipboard.setText("(FPL-GOOD)");
    click(page.getClearPasteButton());
    EXPECT_EQ(page.getMessageField().getText(), "(FPL-GOOD)");
    EXPECT_FALSE(page.getMessageField().isHighlightOn());
    EXPECT_FALSE(page.getErrorWindow().isVisible());
    delegate.setFlightPlanResult(true);
    EXPECT_TRUE(page.loadFlightPlan());

    // Showing the page again starts it with an empty field, even though the last message was
    // accepted.
    page.show();
    EXPECT_EQ(page.getMessageField().getText(), "") << "a message does not survive the page";
}

// Pastes a mebibyte of text with unusable bytes spread through it. The text has to be cut to the
// page's limit and hold no NUL byte.
TEST_F(FlightPlanEntryTest, AHugePasteWithControlAndInvalidBytesIsCutAndCleaned) {
    Gui::FlightPlanCopyPasteWindow page;
    showPage(page);
    std::string junk(1 << 20, 'A');
    // Multiples of 97 are even and odd in turn, so the replaced bytes alternate: NUL at 0, 0xFF at
    // 97, NUL at 194 and so on.
    for (std::size_t i = 0; i < junk.size(); i += 97) {
        junk[i] = (i % 2 == 0) ? '\0' : static_cast<char>(0xFF);
    }
    clipboard.setText(junk);
    click(page.getClearPasteButton());
    frame();
    const std::string text = page.getMessageField().getText();
    // Exactly the limit is expected, not merely at most: far more good characters were pasted than
    // fit, so dropping the bad bytes must not leave the field short.
    EXPECT_EQ(static_cast<int>(text.size()), Gui::FlightPlanCopyPasteWindow::MAX_MESSAGE_LENGTH);
    EXPECT_EQ(text.find('\0'), std::string::npos);
}

class ManualFplDialogTest : public FlightPlanEntryTest {
protected:
    // Fills the three fields and presses OK. The recorded calls are cleared just before the click,
    // so that they hold what OK caused and nothing from opening or typing. The load result and
    // error that a test sets beforehand have to outlast that clearing, as the callers set them
    // first.
    void confirmWith(Gui::ManualFplDialog& dialog, const std::string& departure, const std::string& destination,
                     const std::string& route) {
        typeInto(dialog.getDepartureBox(), departure);
        typeInto(dialog.getDestinationBox(), destination);
        typeInto(dialog.getRouteField(), route);
        delegate.clear();
        click(dialog.getOkButton());
    }
};

// Both checks are made before the delegate is asked for anything, so the list of calls stays empty
// and the dialog stays open.
TEST_F(ManualFplDialogTest, TheSameAirportTwiceMarksBothAndSendsNothing) {
    Gui::ManualFplDialog dialog;
    showDialog(dialog);
    confirmWith(dialog, "LKPR", "LKPR", "DCT");
    EXPECT_FALSE(dialog.getDepartureBox().isInputValid());
    EXPECT_FALSE(dialog.getDestinationBox().isInputValid());
    EXPECT_TRUE(delegate.calls().empty());
    EXPECT_TRUE(dialog.isVisible());

    // An empty departure is refused as well. The destination was marked by the first attempt and
    // must lose its mark now that it differs from the departure.
    confirmWith(dialog, "", "LKTB", "DCT");
    EXPECT_FALSE(dialog.getDepartureBox().isInputValid());
    EXPECT_TRUE(dialog.getDestinationBox().isInputValid());
    EXPECT_TRUE(delegate.calls().empty());
}

// An empty route is no input error: it reaches the delegate as an empty third argument. The whole
// list of calls is compared, so in edit mode a ClearRoute() before the load would fail the test.
TEST_F(ManualFplDialogTest, AnEmptyRouteIsPassedOnAndSuccessClosesTheDialog) {
    Gui::ManualFplDialog dialog;
    dialog.setMode(Gui::ManualFplDialog::MODE_EDIT);
    EXPECT_EQ(dialog.getTitle(), "Edit Flight Plan");
    showDialog(dialog);
    delegate.setFlightPlanResult(true);
    confirmWith(dialog, "LKPR", "LKTB", "");
    EXPECT_EQ(delegate.calls(), Strings{R"(LoadIcaoFlightPlanRoute("LKPR", "LKTB", ""))"});
    EXPECT_FALSE(dialog.isVisible());
    // The size is asserted first because the next line indexes the list, which would be undefined
    // behaviour on an empty one.
    ASSERT_EQ(usageEvents->events().size(), 1u);
    EXPECT_EQ(usageEvents->events()[0].id, 10);
}

// Covers the range that is struck through and the calls made, for both modes. In mode 0 the active
// plan is cleared before the new route is loaded, while in mode 1 a refused route leaves it alone.
TEST_F(ManualFplDialogTest, ARejectedRouteIsStruckThroughAndClearsThePlanOnlyInCreateMode) {
    struct Case {
        int mode;
        int position;
        Range expected;
        bool clears;
    };
    const std::string route = "DCT BSN UT300 XXXXX";
    const int length = static_cast<int>(route.size());
    // The route has 19 characters. Position 4 marks BSN as 4 to 7, 99 is drawn back to the last
    // character as 18 to 19, and 16, inside XXXXX, marks 16 to 19.
    for (const Case& c : {Case{0, 4, {4, 7}, true}, Case{1, 99, {length - 1, length}, false},
                          Case{1, length - 1, {length - 1, length}, false}, Case{0, 16, {16, length}, true}}) {
        Gui::ManualFplDialog dialog;
        dialog.setMode(c.mode);
        showDialog(dialog);
        delegate.setFlightPlanResult(false);
        delegate.setIcaoErrors(3, -1, c.position);
        confirmWith(dialog, "LKPR", "LKTB", route);
        const std::string load = R"(LoadIcaoFlightPlanRoute("LKPR", "LKTB", ")" + route + "\")";
        // The comparison covers order too: ClearRoute() has to come before the load.
        EXPECT_EQ(delegate.calls(), (c.clears ? Strings{"ClearRoute()", load} : Strings{load})) << c.position;
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.getErrorWindow().isVisible());
        EXPECT_EQ(dialog.getRouteField().getHighlightRange(), c.expected) << c.position;
        EXPECT_TRUE(dialog.getDepartureBox().isInputValid());
        manager->removeAllChildren();
        // Without the reset showDialog() would keep the old manager and not add the dialog of the
        // next pass.
        manager.reset();
    }
}

// An error in part 2 marks the destination alone and leaves the route without a strike, although
// the reported position is 0, which is a valid place in the route.
TEST_F(ManualFplDialogTest, ARejectedAirportIsMarkedAndAnEditHidesTheErrorWindow) {
    Gui::ManualFplDialog dialog;
    showDialog(dialog);
    delegate.setIcaoErrors(2, -1, 0);
    confirmWith(dialog, "LKPR", "QQQQ", "DCT");
    EXPECT_TRUE(dialog.getDepartureBox().isInputValid());
    EXPECT_FALSE(dialog.getDestinationBox().isInputValid());
    EXPECT_FALSE(dialog.getRouteField().isHighlightOn());
    ASSERT_TRUE(dialog.getErrorWindow().isVisible());
    typeInto(dialog.getDestinationBox(), "LKTB");
    EXPECT_FALSE(dialog.getErrorWindow().isVisible());

    // Part 4 blames none of the fields, so the mark on the destination must be gone while the
    // notice is shown.
    delegate.setIcaoErrors(4, -1, 0);
    confirmWith(dialog, "LKPR", "LKTB", "DCT");
    EXPECT_TRUE(dialog.getErrorWindow().isVisible()) << "no parser: only the error window";
    EXPECT_TRUE(dialog.getDestinationBox().isInputValid());
    // The error window is shown beside the dialog, so cancelling has to hide it as well, or it
    // would stay behind without its owner.
    click(dialog.getCancelButton());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.getErrorWindow().isVisible());
}

// The fields are filled from the delegate when the dialog is shown, not when it is constructed.
// The second opening therefore has to replace EDDF, LFPG and DCT with the new empty texts instead
// of keeping the old ones.
TEST_F(ManualFplDialogTest, OpensWithTheActivePlanOrEmptyAndClearAndPasteReplacesTheRoute) {
    Gui::ManualFplDialog dialog;
    delegate.setManualFlightPlanFields("EDDF", "LFPG", "DCT");
    showDialog(dialog);
    EXPECT_EQ(dialog.getDepartureBox().getText(), "EDDF");
    EXPECT_EQ(dialog.getDestinationBox().getText(), "LFPG");
    EXPECT_EQ(dialog.getRouteField().getText(), "DCT");
    click(dialog.getCancelButton());

    // The controller leaves the texts empty for a plan of one waypoint.
    delegate.setManualFlightPlanFields("", "", "");
    showDialog(dialog);
    EXPECT_EQ(dialog.getDepartureBox().getText(), "");
    EXPECT_EQ(dialog.getDestinationBox().getText(), "");
    EXPECT_EQ(dialog.getRouteField().getText(), "");

    clipboard.setText("BSN UT300 RUBIX");
    // Some old text is put in first, so that a paste that inserted instead of replacing would show
    // up as a mix of both.
    typeInto(dialog.getRouteField(), "OLD");
    click(dialog.getClearPasteButton());
    EXPECT_EQ(dialog.getRouteField().getText(), "BSN UT300 RUBIX");
    EXPECT_TRUE(dialog.getRouteField().isFocused());
}

// Sends the tab character three times and notes which field has the focus after each. In
// dispatcher mode the focus goes to the destination, the route and back to the departure; in pilot
// mode it stays on the departure.
TEST_F(ManualFplDialogTest, TabCyclesTheFieldsInDispatcherModeOnly) {
    for (const char* mode : {"pilot", "dispatcher"}) {
        // The mode is set before the dialog is constructed, so the dialog meets it whether it
        // reads the mode then or at the key press.
        setApplicationModeText(mode);
        Gui::ManualFplDialog dialog;
        showDialog(dialog);
        dialog.getDepartureBox().requestFocus();
        std::vector<Gui::Window*> focused;
        for (int i = 0; i < 3; ++i) {
            manager->getKeyboard()->getObserver()->keyTyped(9);
            // Adds whichever fields report the focus. If none or two did after a key, the list
            // would not have the three expected entries and the comparison would fail.
            for (Gui::Window* field : std::vector<Gui::Window*>{&dialog.getDepartureBox(), &dialog.getDestinationBox(),
                                                                &dialog.getRouteField()}) {
                if (field->isFocused()) {
                    focused.push_back(field);
                }
            }
        }
        if (std::string(mode) == "pilot") {
            EXPECT_EQ(focused, (std::vector<Gui::Window*>{&dialog.getDepartureBox(), &dialog.getDepartureBox(),
                                                          &dialog.getDepartureBox()}));
        } else {
            EXPECT_EQ(focused, (std::vector<Gui::Window*>{&dialog.getDestinationBox(), &dialog.getRouteField(),
                                                          &dialog.getDepartureBox()}));
        }
        manager->removeAllChildren();
        manager.reset();
    }
}

/// The notice's body as one text.
std::string noticeText(Gui::FplnErrorWindow& window) {
    // Each line gets a line feed, the last one too. A text searched for in the result must
    // therefore contain the line feeds where the notice breaks its lines.
    std::string text;
    for (const std::string& line : window.getMessageLines()) {
        text += line + "\n";
    }
    return text;
}

// Pairs a part, a code and a position with the words the notice must contain. For the route the
// quoted element is found from the position: in "N0450F250 PNT 6B6B" index 14 is the start of
// 6B6B. For the airports the text of the departure or destination box is quoted instead.
TEST_F(ManualFplDialogTest, ARefusedPlanNamesTheReasonAndTheElement) {
    const struct {
        int part;
        int code;
        int position;
        const char* route;
        const char* words;
    } cases[] = {
        {3, 5, 14, "N0450F250 PNT 6B6B", "\"6B6B\" is no known point, airway or procedure name."},
        {3, 8, 16, "N0450F350 VELKU TUMPO DCT VELKU", "\"TUMPO\" does not join the route"},
        {1, 4, 0, "DCT", "Departure \"ZZZZ\" is no known aerodrome"},
        {2, 9, 0, "DCT", "Destination \"LKTB\" is no known aerodrome"},
        {4, -1, 0, "DCT", "Flight plans cannot be read now."},
        {1, 0, 0, "DCT", "No navigation data is loaded: no plan can be read now."},
        {3, 10, 10, "N0450F100 POINT999999", "\"POINT999999\" has a bearing above 360 degrees."},
        {3, 11, 0, "X0420F350 DCT LKTB", "\"X0420F350\" is no cruising speed and level group"},
    };
    // A new dialog and manager for each case keep the marks and the notice of one refusal out of
    // the next.
    for (const auto& c : cases) {
        Gui::ManualFplDialog dialog;
        showDialog(dialog);
        delegate.setFlightPlanResult(false);
        delegate.setIcaoErrors(c.part, c.code, c.position);
        confirmWith(dialog, "ZZZZ", "LKTB", c.route);
        ASSERT_TRUE(dialog.getErrorWindow().isVisible()) << c.words;
        EXPECT_NE(noticeText(dialog.getErrorWindow()).find(c.words), std::string::npos)
            << noticeText(dialog.getErrorWindow());
        // Without navigation data the departure is not what is wrong.
        EXPECT_EQ(dialog.getDepartureBox().isInputValid(), c.part != 1 || c.code == 0) << c.words;
        manager->removeAllChildren();
        manager.reset();
    }
}

// The quoted element ends at the hyphen that starts the next item, not at white space as the
// strike does. The notice therefore says "KSEA" and not "KSEA-PAEN0600-DOF/170428)".
TEST_F(FlightPlanEntryTest, APastedMessageRefusedNamesTheReasonAndTheElement) {
    const std::string message = "(FPL-N12345-IG-SR22/L-S/S-KSEA1414-N0220F090 DCT KSEA-PAEN0600-DOF/170428)";
    Gui::FlightPlanCopyPasteWindow page;
    showPage(page);
    clipboard.setText(message);
    click(page.getClearPasteButton());
    delegate.setFlightPlanResult(false);
    // The hyphen in the searched text matters: the departure KSEA1414 comes first in the message
    // but does not match, so the position is that of KSEA in the route.
    delegate.setIcaoErrors(0, 5, static_cast<int>(message.find("KSEA-")));
    EXPECT_FALSE(page.loadFlightPlan());
    EXPECT_NE(noticeText(page.getErrorWindow()).find("\"KSEA\" is no known point"), std::string::npos)
        << noticeText(page.getErrorWindow());
    manager->removeAllChildren();
}

TEST_F(FlightPlanEntryTest, APastedMessageLargerThanAnyRealPlanSaysSoAndNamesTheElement) {
    // As if the airways walked back and forth had passed the parser's bound of waypoints at BANBA.
    const std::string message = "(FPL-KIV100-IS-B738/M-S/C-EGLL1805-N0450F330 LON UL9 BANBA UL9 LON-EIDW0537-0)";
    Gui::FlightPlanCopyPasteWindow page;
    showPage(page);
    clipboard.setText(message);
    click(page.getClearPasteButton());
    delegate.setFlightPlanResult(false);
    delegate.setIcaoErrors(0, 12, static_cast<int>(message.rfind("BANBA")));
    EXPECT_FALSE(page.loadFlightPlan());
    // The searched text runs over three lines of the notice, so its line feeds check the places of
    // the breaks as well as the words.
    EXPECT_NE(noticeText(page.getErrorWindow())
                  .find("\"BANBA\" makes the plan larger than any real one:\nmore than 25000 points, 16 "
                        "alternates or\n100000 airway fixes, or a name over 256 characters."),
              std::string::npos)
        << noticeText(page.getErrorWindow());
    manager->removeAllChildren();
}

// Code 4 otherwise reports an unknown departure. Here no item follows the departure, so the same
// code has to give the reason that the route and the destination are missing.
TEST_F(FlightPlanEntryTest, APastedMessageThatEndsAfterItsDepartureSaysWhatIsMissing) {
    const std::string message = "(FPL-KIV100-IS-B738/M-SDFGHILORVWXYZ/LB1-LKPR1805)";
    Gui::FlightPlanCopyPasteWindow page;
    showPage(page);
    clipboard.setText(message);
    click(page.getClearPasteButton());
    delegate.setFlightPlanResult(false);
    delegate.setIcaoErrors(0, 4, static_cast<int>(message.find("LKPR1805")));
    EXPECT_FALSE(page.loadFlightPlan());
    EXPECT_NE(noticeText(page.getErrorWindow())
                  .find("The message ends after the departure \"LKPR1805\":\n"
                        "items 15 (route) and 16 (destination) are missing."),
              std::string::npos)
        << noticeText(page.getErrorWindow());
    manager->removeAllChildren();
}

// Code 0 reports missing navigation data, which no change to the text can cure, so there is
// nothing in the message to mark.
TEST_F(FlightPlanEntryTest, WithoutNavigationDataNoLineOfAPastedMessageIsStruckThrough) {
    const std::string message = "(FPL-KIV100-IS\n-C172/L-S/C\n-LKPR1805\n-N0110F050 DCT\n-LKTB0100)";
    Gui::FlightPlanCopyPasteWindow page;
    showPage(page);
    clipboard.setText(message);
    click(page.getClearPasteButton());
    delegate.setFlightPlanResult(false);
    // A mark left by an earlier refusal goes too: the text itself is not what is wrong now.
    delegate.setIcaoErrors(0, 5, static_cast<int>(message.find("DCT")));
    EXPECT_FALSE(page.loadFlightPlan());
    // Asserted so that the later check proves the removal of a mark that was really there.
    ASSERT_TRUE(page.getMessageField().isHighlightOn());
    delegate.setIcaoErrors(0, 0, 0);
    EXPECT_FALSE(page.loadFlightPlan());
    EXPECT_FALSE(page.getMessageField().isHighlightOn());
    ASSERT_TRUE(page.getErrorWindow().isVisible());
    EXPECT_NE(noticeText(page.getErrorWindow()).find("No navigation data is loaded"), std::string::npos)
        << noticeText(page.getErrorWindow());
    manager->removeAllChildren();
}

// The same rule as for a pasted message, in the dialog: code 0 in part 3 must neither strike
// through the route nor mark an airport, though the notice is still shown.
TEST_F(ManualFplDialogTest, WithoutNavigationDataNoPartOfTheRouteIsStruckThrough) {
    Gui::ManualFplDialog dialog;
    showDialog(dialog);
    delegate.setFlightPlanResult(false);
    delegate.setIcaoErrors(3, 5, 4);
    confirmWith(dialog, "LKPR", "LKTB", "DCT BSN DCT");
    ASSERT_TRUE(dialog.getRouteField().isHighlightOn());
    delegate.setIcaoErrors(3, 0, 0);
    confirmWith(dialog, "LKPR", "LKTB", "DCT BSN DCT");
    EXPECT_FALSE(dialog.getRouteField().isHighlightOn());
    EXPECT_TRUE(dialog.getErrorWindow().isVisible());
    EXPECT_TRUE(dialog.getDepartureBox().isInputValid());
    EXPECT_TRUE(dialog.getDestinationBox().isInputValid());
}

TEST_F(ManualFplDialogTest, RenderedWithARouteError) {
    Gui::ManualFplDialog dialog;
    showDialog(dialog);
    // Position 8 is the start of RUBIX in the route below, so the picture shows the indices 8 to
    // 12 struck through.
    delegate.setIcaoErrors(3, 5, 8);
    confirmWith(dialog, "LKPR", "LKTB", "BSN UT3 RUBIX DCT LUMOG");
    frame();
    kivtest::expectRendering(target(), "manual-fpl-route-error", {4, 0.002});
}

}  // namespace
}  // namespace flightplanentrytest
