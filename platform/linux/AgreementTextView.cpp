/*
 * Loads the agreement from an RTF file, reduces it to plain text and shows it in a multiline field
 * whose editing methods do nothing. Loading hands back a view even when it fails; that view keeps
 * the default text from the constructor. The callable made at the end later puts the view into a
 * window's parent and takes it out again. It holds the view by reference, so the view must outlive
 * it.
 */
#include "platform/linux/AgreementTextView.h"

#include "Zava/Graphics/GUI/Components/WindowCollection.h"
#include "framework/files/FileContents.h"
#include "framework/logger/Logger.h"
#include "platform/linux/RtfText.h"

#include <algorithm>

namespace kivplatform {

AgreementTextView::AgreementTextView() {
    // The agreement is shown as written, not in the fields' capitals.
    setUpperCaseMode(0);
    showText(DEFAULT_TEXT);
}

std::string AgreementTextView::className() const {
    return "AgreementTextView";
}

bool AgreementTextView::isTypable(int /*code*/) const {
    return false;
}

void AgreementTextView::insertChar(char /*c*/) {}
void AgreementTextView::backspace() {}
void AgreementTextView::deleteForward() {}
void AgreementTextView::cut() {}
void AgreementTextView::paste() {}
void AgreementTextView::enterPressed() {}
void AgreementTextView::tabPressed() {}

void AgreementTextView::showText(const std::string& latin1) {
    // The limit is fitted to the new text before the text is set, so a smaller limit from an
    // earlier text does not apply to it.
    setMaxLength(static_cast<int>(latin1.size()));
    setText(latin1);
    mNewText = true;
    markLayoutDirty();
}

int AgreementTextView::layout() {
    const int preferred = MultilineTextField::layout();
    if (mNewText) {
        // Comes after the base layout so that this scroll position is the one that stays. The flag
        // is then cleared, and later layouts leave the reader's scrolling alone.
        getScrollBar().setValueFromRange(0.0, false);
        mNewText = false;
    }
    return preferred;
}

void AgreementTextView::place(int screenWidth, int screenHeight, int top, int side, int bottom) {
    // The y position counts from the bottom edge. For a 1000 x 800 screen with top 100, side 41
    // and bottom 60, the position is (20, 700) and the size 960 x 640. Margins larger than the
    // screen give size 0, not a negative one.
    setPosition(side / 2, screenHeight - top);
    setSize(std::max(0, screenWidth - 2 * (side / 2)), std::max(0, screenHeight - top - bottom));
}

std::unique_ptr<AgreementTextView> createAgreementTextWindow(const std::string& path) {
    auto view = std::make_unique<AgreementTextView>();
    // The agreement is a few pages of RTF.
    constexpr std::size_t kMaxAgreementBytes = 4 * 1024 * 1024;
    std::string rtf;
    const Zava::BoundedRead read = Zava::ReadRegularFile(path, kMaxAgreementBytes, rtf);
    // A missing file keeps the default text without a log entry; the other read failures are
    // logged.
    if (read == Zava::BoundedRead::Missing) {
        return view;
    }
    if (read != Zava::BoundedRead::Ok) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::moduleId("CORE"),
                "Eula RTF file " << path << " not read: " << Zava::describeFailedRead(read, kMaxAgreementBytes));
        return view;
    }
    const std::string text = rtfToPlainText(rtf);
    if (text.empty()) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::moduleId("CORE"), "Unable to load Eula RTF file.");
        return view;
    }
    view->showText(text);
    return view;
}

AgreementTextCallable makeAgreementTextCallable(AgreementTextView& view,
                                                std::function<Gui::Window*()> agreementWindow) {
    return [&view, agreementWindow = std::move(agreementWindow)](bool show, int top, int side, int bottom) {
        Gui::Window* anchor = agreementWindow ? agreementWindow() : nullptr;
        // Without an anchor window the view's present parent is used, so a view that is already
        // shown can still be placed again.
        Gui::WindowCollection* parent = anchor != nullptr ? anchor->getParent() : view.getParent();
        if (!show) {
            if (view.getParent() != nullptr) {
                view.getParent()->removeChild(&view);
            }
            return;
        }
        if (parent == nullptr) {
            return;
        }
        view.place(parent->width(), parent->height(), top, side, bottom);
        parent->insertChildAfter(&view, anchor);
        view.setVisible(true);
    };
}

}  // namespace kivplatform
