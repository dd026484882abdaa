/*
 * Checks the two text tabs of an airport's weather: one pages through reports cut out of a
 * marked-up record above a colour legend, the other wraps a plain text and scrolls it when it is
 * too long. A record or text is handed to the tab, show() places it and draws, and the results are
 * read back from the widgets, from single pixels or from a reference picture. Input goes through a
 * driver whose clicks, wheel steps and drags are aimed at positions of the frame drawn last.
 */
#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/floating/MetarInfoTab.h"
#include "screens/floating/MetarLegendWindow.h"
#include "screens/floating/PlainTextTab.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace airportweathertabstest {
namespace {

/// The colour's channels as bytes, compared on RGB alone (the target's alpha is not what the screen shows).
bool showsRgb(const std::array<std::uint8_t, 4>& pixel, const Color& colour) {
    // Adding 0.5 rounds to the nearest byte instead of cutting off: a channel of 0.5 gives 127.5 +
    // 0.5 = 128.
    const auto byte = [](float channel) { return static_cast<int>(channel * 255.0f + 0.5f); };
    const int expected[3] = {byte(colour.r), byte(colour.g), byte(colour.b)};
    for (int c = 0; c < 3; ++c) {
        // Two steps of difference per channel are accepted, which leaves room for rounding in the
        // drawing.
        if (std::abs(pixel[static_cast<std::size_t>(c)] - expected[c]) > 2) {
            return false;
        }
    }
    return true;
}

AirportInfo recordWith(const std::string& metarText) {
    AirportInfo info;
    info.code = "LKPR";
    info.metarText = metarText;
    return info;
}

// Newest first, so index 0 is the latest report and going to an older one raises the index.
const std::string kThreeReports =
    "#METAR#LKPR 131200Z 24010KT 9999 FEW030 08/03 Q1015\n"
    "#METAR#LKPR 131130Z 24012KT 9999 SCT030 07/03 Q1015\n"
    "#METAR#LKPR 131100Z 23012KT 8000 BKN012 06/04 Q1014\n";

// Holds no line breaks, so the number of lines comes from wrapping alone.
const std::string kLongText =
    "TAF LKPR 131100Z 1312/1412 24012KT 9999 SCT030 TEMPO 1312/1318 BKN015 "
    "BECMG 1318/1320 VRB03KT PROB30 TEMPO 1400/1406 4000 BR BKN008 BECMG 1406/1408 "
    "25010KT 9999 FEW030 TEMPO 1408/1412 SHRA BKN025CB PROB40 1410/1412 TSRA "
    "BECMG 1412/1414 28015G25KT CAVOK";

class AirportWeatherTabsTest : public kivtest::GuiTest {
protected:
    AirportWeatherTabsTest() : GuiTest(280, 200) {}

    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
    }
    void TearDown() override {
        manager->removeAllChildren();
        manager.reset();
        GuiTest::TearDown();
    }

    /// Puts the window over the whole target and draws it twice (edges are those of the frame before).
    void show(Gui::Window& window, int width = 240, int height = 160) {
        manager->addChild(&window);
        // The position is the top left corner and y grows upwards: with its top edge at height,
        // the window's bottom edge rests on 0.
        window.setPosition(0, height);
        window.setSize(width, height);
        drawFrame(*manager);
        drawFrame(*manager);
    }
    static Gui::Point centreOf(const Gui::Window& window) {
        // Half the height is subtracted because top() is the larger y.
        return {window.left() + window.width() / 2, window.top() - window.height() / 2};
    }

    std::unique_ptr<Gui::WindowManager> manager;
};

TEST_F(AirportWeatherTabsTest, ARecordWithoutReportsShowsNotAvailableAndDisablesBothButtons) {
    Gui::MetarInfoTab tab;
    // The text has no #METAR# marker, so no report is found in it although it reads like one; the
    // airport code is kept all the same.
    tab.setAirportInfo(recordWith("LKPR 131200Z 24010KT 9999 FEW030"));
    show(tab);
    EXPECT_EQ(tab.currentReport(), "Not available");
    EXPECT_EQ(tab.getTitle().getText(), "METAR");
    EXPECT_FALSE(tab.getOlderButton().isEnabled());
    EXPECT_FALSE(tab.getNewerButton().isEnabled());
    EXPECT_EQ(tab.getAirportCode(), "LKPR");
}

TEST_F(AirportWeatherTabsTest, OlderAndNewerPageThroughTheReportsAndANewRecordStartsAgain) {
    Gui::MetarInfoTab tab;
    // What stands before the first marker belongs to no report and is dropped, leaving three.
    tab.setAirportInfo(recordWith("ignored before the first marker" + kThreeReports));
    show(tab);
    ASSERT_EQ(tab.getReports().size(), 3U);
    EXPECT_EQ(tab.getTitle().getText(), "METAR 1/3");
    EXPECT_TRUE(tab.getOlderButton().isEnabled());
    EXPECT_FALSE(tab.getNewerButton().isEnabled());

    kivtest::GuiDriver driver(*manager);
    for (int press = 0; press < 2; ++press) {
        // Read again for the second press, so the click follows the button if the new frame has
        // moved it.
        const Gui::Point older = centreOf(tab.getOlderButton());
        driver.click(older.x, older.y);
        drawFrame(*manager);
    }
    EXPECT_EQ(tab.getTitle().getText(), "METAR 3/3");
    EXPECT_EQ(tab.currentReport(), "LKPR 131100Z 23012KT 8000 BKN012 06/04 Q1014");
    // At the last report the older button goes dead, just as the newer one was at the first.
    EXPECT_FALSE(tab.getOlderButton().isEnabled());
    EXPECT_TRUE(tab.getNewerButton().isEnabled());

    const Gui::Point newer = centreOf(tab.getNewerButton());
    driver.click(newer.x, newer.y);
    drawFrame(*manager);
    EXPECT_EQ(tab.getTitle().getText(), "METAR 2/3");

    // A record handed over from a loader thread is taken over at the next layout.
    std::thread loader([&tab] { tab.setAirportInfo(recordWith(kThreeReports)); });
    // Joined before the frame is drawn, so the record is certain to be waiting when the layout
    // looks for it.
    loader.join();
    drawFrame(*manager);
    EXPECT_EQ(tab.getTitle().getText(), "METAR 1/3");
    // The tab stood on the second report; a new record sends it back to the first instead of
    // keeping the index.
    EXPECT_EQ(tab.getCurrentIndex(), 0);
}

TEST_F(AirportWeatherTabsTest, ReportsLoseTheirTrailingBreaksAndStartOfTextCharacters) {
    Gui::MetarInfoTab tab;
    // The first report loses the leading control character and space as well as the breaks at its
    // end. The second holds nothing but white space and stays in the list as an empty report.
    tab.setAirportInfo(recordWith("#METAR#\x02 LKPR 131200Z CAVOK\n\x02\n#METAR#\t\r\n"));
    show(tab);
    ASSERT_EQ(tab.getReports().size(), 2U);
    EXPECT_EQ(tab.getReports()[0], "LKPR 131200Z CAVOK");
    EXPECT_EQ(tab.getReports()[1], "");
}

TEST_F(AirportWeatherTabsTest, TheTabAsksForTheReportTheButtonsAndTheLegend) {
    Gui::MetarInfoTab tab;
    show(tab);
    // No frame follows before the height is asked for, so heightForWidth() has to count this
    // record already.
    tab.setAirportInfo(recordWith(kThreeReports));
    const int width = 240;
    const int m = tab.getMargin();
    // Only the report on show counts, wrapped to the width inside both margins: with a margin of 5
    // that is 240 - 10 = 230 pixels.
    const int report =
        tab.getTextStyle().getWrappedHeight("LKPR 131200Z 24010KT 9999 FEW030 08/03 Q1015", width - 2 * m);
    const int legend = Gui::MetarLegendWindow::ROWS * (tab.getTextStyle().getLineHeight() + tab.getHalfMargin());
    EXPECT_EQ(tab.heightForWidth(width), report + legend + mmToPx(4.62) + 2 * m);
}

TEST_F(AirportWeatherTabsTest, RendersThreeReportsOverTheLegend) {
    Gui::MetarInfoTab tab;
    tab.setAirportInfo(recordWith(kThreeReports));
    manager->addChild(&tab);
    show(tab, 280, tab.heightForWidth(280));
    // Each flight-category swatch is drawn in its named colour.
    const Gui::MetarLegendWindow& legend = tab.getLegend();
    const int lineHeight = legend.getTextStyle().getLineHeight();
    // The swatches start 20 mm in from the legend's left edge; half a swatch further is the middle
    // of the column.
    const int swatchX = legend.left() + mmToPx(20.0) + legend.getSwatchWidth() / 2;
    const Color* swatches[] = {&MapColors::metarVFR, &MapColors::metarIFR, &MapColors::metarLIFR};
    for (int row = 1; row <= 3; ++row) {
        // Row 0 is not probed. With a line height of 12 and a half margin of 2, row 1 has its
        // baseline 12 + 14 = 26 pixels below the top and row 2 has it at 40.
        const int baseline = legend.top() - lineHeight - row * (lineHeight + legend.getHalfMargin());
        // The swatch stands on the text's descent line, so half its height above that line is its
        // centre, well away from blended edges.
        const int y = baseline + legend.getTextStyle().getDescent() + legend.getSwatchHeight() / 2;
        EXPECT_TRUE(showsRgb(target().pixel(swatchX, y), *swatches[row - 1])) << row;
    }
    kivtest::expectRendering(target(), "metar-tab-3-reports", {4, 0.002});
}

TEST_F(AirportWeatherTabsTest, RendersTheLegendAlone) {
    Gui::MetarLegendWindow legend;
    manager->addChild(&legend);
    // The preferred height is read before show() draws the first frame, so the layout is run by
    // hand here.
    legend.layoutIfDirty();
    show(legend, 280, legend.getPreferredHeight());
    kivtest::expectRendering(target(), "metar-legend", {4, 0.002});
}

TEST_F(AirportWeatherTabsTest, AShortTextHasNoScrollBarAndWrapsLeavingThreeMargins) {
    Gui::PlainTextTab tab;
    // The hex escape ends after 02 because T is no hex digit; a letter from A to F there would be
    // swallowed by it.
    tab.setText("\x02TAF LKPR 131100Z 1312/1412 24012KT 9999 SCT030\n\n");
    show(tab);
    EXPECT_EQ(tab.getText(), "TAF LKPR 131100Z 1312/1412 24012KT 9999 SCT030");
    EXPECT_FALSE(tab.isScrolling());
    std::vector<std::string> expected;
    // The expected lines come from the tab's own font. With a margin of 5 the text may be 240 - 15
    // = 225 pixels wide.
    tab.getTextStyle().font->wrapLines(tab.getText(), 240 - 3 * tab.getMargin(), 2, expected);
    EXPECT_EQ(tab.getLines(), expected);
    EXPECT_EQ(tab.getLaidOutLineCount(), static_cast<int>(expected.size()));
}

TEST_F(AirportWeatherTabsTest, ALongTextScrollsByWheelAndThumbAndIsClippedToTheTab) {
    Gui::PlainTextTab tab;
    tab.setText(kLongText);
    show(tab, 160, 80);
    ASSERT_TRUE(tab.isScrolling());
    const int lineHeight = tab.getTextStyle().getLineHeight();
    // Makes sure the text really is taller than the tab's 80 pixels; otherwise the scrolling below
    // would prove nothing.
    EXPECT_GT(static_cast<int>(tab.getLines().size()) * lineHeight, 80);
    EXPECT_EQ(tab.getFirstVisibleLine(), 0);

    kivtest::GuiDriver driver(*manager);
    // The pointer is put inside the tab first, since the wheel acts at the pointer's place.
    driver.move(60, 40);
    // One wheel step moves the text by 15: two steps down give 30, one up gives 15, and five more
    // up stop at 0 instead of going negative.
    driver.wheel(-2.0);
    EXPECT_DOUBLE_EQ(tab.getScrollBar().value(), 30.0);
    driver.wheel(1.0);
    EXPECT_DOUBLE_EQ(tab.getScrollBar().value(), 15.0);
    driver.wheel(5.0);
    EXPECT_DOUBLE_EQ(tab.getScrollBar().value(), 0.0);

    // The thumb dragged to the bottom shows the last lines.
    Gui::VerticalSlider& bar = tab.getScrollBar();
    const int thumbX = bar.left() + bar.width() / 2;
    // getThumbTop() is an offset from the bar's top, and half the thumb's length below it is the
    // point to grab.
    const int thumbY = bar.top() + bar.getThumbTop() - bar.getThumbLength() / 2;
    // The drag ends 40 pixels below the screen, so the position must stop at its end value of 1.0.
    driver.pressDragRelease({{thumbX, thumbY}, {thumbX, thumbY - 20}, {thumbX, 0}, {thumbX, -40}});
    drawFrame(*manager);
    EXPECT_DOUBLE_EQ(bar.getPosition(), 1.0);
    EXPECT_GT(tab.getFirstVisibleLine(), 0);
    EXPECT_EQ(tab.getLaidOutLineCount(), static_cast<int>(tab.getLines().size()));

    // A new text starts at the top again.
    tab.setText(kLongText + " END");
    drawFrame(*manager);
    EXPECT_DOUBLE_EQ(bar.value(), 0.0);
}

TEST_F(AirportWeatherTabsTest, RendersAScrolledTextClippedAboveAndBelow) {
    Gui::PlainTextTab tab;
    tab.setText(kLongText);
    manager->addChild(&tab);
    // Covers x 20 to 200 and y 40 to 140, leaving a strip free on the four sides where text drawn
    // without clipping would show up in the picture.
    tab.setPosition(20, 140);
    tab.setSize(180, 100);
    drawFrame(*manager);
    drawFrame(*manager);
    kivtest::GuiDriver driver(*manager);
    driver.move(60, 90);
    driver.wheel(-2.0);
    drawFrame(*manager);
    kivtest::expectRendering(target(), "plaintext-tab-scrolled", {4, 0.002});
}

}  // namespace
}  // namespace airportweathertabstest
