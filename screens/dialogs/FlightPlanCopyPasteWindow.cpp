/*
 * Takes a whole ICAO flight-plan message as text, passes it to the ApplicationDelegate and shows
 * where and why it was refused. On a refusal loadFlightPlan gets an error code and a position
 * back, highlights the text from there to the next white space and puts the reason into the
 * notice. During layout errorBannerTop keeps that notice off the highlighted line. Showing the
 * page or calling clearAndPaste drops the old text, highlight and notice together.
 */
#include "screens/dialogs/FlightPlanCopyPasteWindow.h"
#include "screens/dialogs/FplnErrorReason.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "flightplan/parsers/IcaoFplException.h"

#include <algorithm>
#include <cctype>

namespace Gui {

namespace {

constexpr const char* SAMPLE_MESSAGE =
    "(FPL-QXT4147-IN\n"
    "-B738/M-SDFGHILORVWXYZ/LB1\n"
    "-LKPR1805\n"
    "-M077F330 30N050W DCT VACHI M525 YIYYO/M077F350 M525 KAVAX DCT RUBIX\n"
    "-LKTB0537\n"
    "-DOF/150224)";

}  // namespace

int endOfElement(const std::string& text, int position) {
    // A position outside the text is pulled to its nearest end, so the search always starts from a
    // valid iterator. In "-LKPR1805\n", position 1 gives 9, the index of the line break.
    const auto start = static_cast<std::size_t>(std::clamp(position, 0, static_cast<int>(text.size())));
    const auto found = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                                    [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    return static_cast<int>(found - text.begin());
}

FlightPlanCopyPasteWindow::FlightPlanCopyPasteWindow() : mClearPaste([this] { clearAndPaste(); }) {
    mMessage.setSuggestion(SAMPLE_MESSAGE);
    mMessage.setMaxLength(MAX_MESSAGE_LENGTH);
    // The notice lies over part of the text, so editing or clicking the field takes it away.
    mMessage.setOnTextChanged([this](const std::string&) { mError.hide(); });
    mMessage.setOnClick([this] { mError.hide(); });
    addChild(&mMessage);
    addChild(&mClearPaste);
    addChild(&mError);
}

FlightPlanCopyPasteWindow::~FlightPlanCopyPasteWindow() = default;

std::string FlightPlanCopyPasteWindow::className() const {
    return "FlightPlanCopyPasteWindow";
}

void FlightPlanCopyPasteWindow::show() {
    mMessage.setText("", false);
    mMessage.setHighlightRange(false, 0, 0);
    mMessage.setInputValid(true);
    mError.hide();
    Window::show();
}

bool FlightPlanCopyPasteWindow::loadFlightPlan() {
    mError.hide();
    const std::string text = mMessage.getText();
    if (text.empty()) {
        return false;
    }
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    if (delegate == nullptr) {
        return false;
    }
    // errorLength holds an error code, not a length: it is compared with kIcaoNoNavigationData and
    // passed on as the code of the reason. The starting -1 has no case of its own there and would
    // give the default sentence.
    int errorLength = -1;
    int errorPosition = 0;
    if (delegate->LoadFullIcaoFlightPlan(text, errorLength, errorPosition)) {
        return true;
    }
    // The text is not empty here, so the upper bound is at least 0 and the result is an index of
    // an existing character.
    const int from = std::clamp(errorPosition, 0, static_cast<int>(text.size()) - 1);
    // Without navigation data no element is wrong: marking the first one would blame a valid line.
    if (errorLength == zuz::fplparser::kIcaoNoNavigationData) {
        mMessage.setHighlightRange(false, 0, 0);
    } else {
        mMessage.setHighlightRange(true, from, endOfElement(text, from));
    }
    mError.setReason(fplnMessageErrorReason(errorLength, text, from));
    // The new reason can change the notice's size and the highlight its place, and layout works
    // out both.
    markLayoutDirty();
    mError.show();
    markLayoutDirty();
    return false;
}

void FlightPlanCopyPasteWindow::clearAndPaste() {
    mMessage.setText("", false);
    mMessage.paste();
    // An old highlight range would refer to positions in the text that was just replaced.
    mMessage.setHighlightRange(false, 0, 0);
    mMessage.requestFocus();
    mError.hide();
}

// The banner sits over the top of the text unless the marked line is there; then over its bottom.
int FlightPlanCopyPasteWindow::errorBannerTop(int bannerHeight) {
    const int top = bannerHeight / 2;
    if (!mMessage.isHighlightOn()) {
        return top;
    }
    const int line = mMessage.positionOfIndex(mMessage.getHighlightRange().first).line;
    const auto [lineTop, lineBottom] = mMessage.lineExtentBelowTop(line);
    const int fieldTop = mMessage.getPositionY();
    // The line and the banner overlap when each begins above the other's bottom. With a banner 100
    // high, top is 50 and it reaches down to -50; in a field starting at -10, a line from 0 to 20
    // lies at -10 to -30 and is covered, one from 60 to 80 lies at -70 to -90 and is not.
    const bool covered = fieldTop - lineBottom < top && fieldTop - lineTop > top - bannerHeight;
    // In the covered case the banner's lower edge ends one margin above the bottom of the field.
    return covered ? mMessage.getBottom() + bannerHeight + mMargin : top;
}

int FlightPlanCopyPasteWindow::layout() {
    mMessage.setPosition(mMargin, -mMargin);
    mMessage.setSize(mWidth - 2 * mMargin, mHeight);
    mClearPaste.setPosition(mMargin, mMessage.getBottom() - 3 * mMargin);
    const Size error = mError.getPreferredSize();
    mError.setSize(error.width, error.height);
    // errorBannerTop reads the position and line extents of the message field, so the field has to
    // be placed and sized before this.
    mError.setPosition((mWidth - error.width) / 2, errorBannerTop(error.height));
    return Window::layout();
}

}  // namespace Gui
