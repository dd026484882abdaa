/*
 * Routes typed characters and key commands to a single observer and keeps the state that decides
 * what a key produces: page, shift and case. On-screen keys send one of two codes by shift, while
 * hardware keys are filtered against the key sets of the reachable pages. Keys are owned here but
 * are children of the page windows, so they have to be registered and cleared through the
 * functions below.
 */
#include "Zava/Graphics/GUI/Components/Keyboard.h"

#include "Zava/Graphics/Drawer/Symbols/MapColors.h"

namespace Gui {

namespace {

bool isValidPage(int page) {
    return page >= 0 && page < Keyboard::PAGE_COUNT;
}

}  // namespace

Keyboard::ModeWindow::ModeWindow() {
    mBackground.setColor(GuiColors::keyboardBackground);
    mBackground.setFilled(true);
    mBackground.setRoundedCorners(false);
    mBackground.setCornerRadius(0.0);
}

std::string Keyboard::ModeWindow::className() const {
    return "ModeWindow";
}

void Keyboard::ModeWindow::drawSelf() {
    mBackground.draw();
}

int Keyboard::ModeWindow::layout() {
    const int preferred = Window::layout();
    mBackground.setPosition(0, 0);
    mBackground.setSize(width(), height());
    return preferred;
}

Keyboard::Keyboard() {
    for (ModeWindow& page : mPages) {
        addChild(&page);
    }
    for (int page = 0; page < PAGE_COUNT; ++page) {
        mPages[static_cast<std::size_t>(page)].setVisibleFlag(page == mPage);
    }
    // In a constructor this call does not reach a subclass's override, so no keys are built yet.
    layout();
    mObserver = nullptr;
    hide();
}

// The keys are children of the pages; they go first so that no page lists a destroyed key.
Keyboard::~Keyboard() {
    mOwnedKeys.clear();
}

std::string Keyboard::className() const {
    return "Keyboard";
}

void Keyboard::updateKeyCaps() {
    refreshKeyCaps();
    for (Window* key : mPageKeys) {
        key->setVisible(mAllowPageSwitch);
    }
}

void Keyboard::setPage(int page, bool allowPageSwitch, bool mixedCase) {
    if (!isValidPage(page)) {
        return;
    }
    mPage = page;
    mAllowPageSwitch = allowPageSwitch;
    mMixedCase = mixedCase;
    mShift = !mixedCase;
    for (int index = 0; index < PAGE_COUNT; ++index) {
        mPages[static_cast<std::size_t>(index)].setVisible(index == page);
    }
    // Runs last, so that a subclass building its keys in layout sees the new page, shift and case.
    layout();
}

void Keyboard::attachObserver(Observer* observer, bool show) {
    // Only a bare pointer is kept: an observer has to be replaced or detached before it is
    // destroyed.
    mObserver = observer;
    setVisible(show && observer != nullptr && !mHardwareKeyboard);
}

void Keyboard::useHardwareKeyboard() {
    // Nothing in this class resets the flag, so attachObserver no longer shows the keyboard. The
    // observer stays attached and still gets the hardware characters.
    mHardwareKeyboard = true;
    if (isVisible()) {
        setVisible(false);
    }
}

void Keyboard::detachObserver() {
    if (mObserver == nullptr) {
        return;
    }
    mObserver->keyboardHidden();
    mObserver = nullptr;
    hide();
}

void Keyboard::keyPressed(int lowerCode, int upperCode) {
    if (mObserver == nullptr) {
        return;
    }
    // Sent before the one-shot shift ends: with codes 97 and 65 a shifted press sends 65 and the
    // next one 97.
    mObserver->keyTyped(mShift ? upperCode : lowerCode);
    // On a mixed-case page shift covers exactly one key; there is no caps lock.
    if (mMixedCase && mShift) {
        mShift = false;
        refreshKeyCaps();
    }
}

void Keyboard::toggleShift() {
    mShift = !mShift;
    refreshKeyCaps();
}

void Keyboard::hardwareKeyDown(int code) {
    if (mObserver == nullptr) {
        return;
    }
    // Only the lookup uses the capital: a typed 'q' is searched as 'Q' but sent as 'q', whatever
    // the shift state.
    if (acceptsKey(filterCode(code))) {
        mObserver->keyTyped(code);
    }
}

void Keyboard::keyCommand(KeyEvent& event) {
    if (mObserver != nullptr) {
        mObserver->keyCommand(event);
    }
}

bool Keyboard::acceptsKey(int code) const {
    if (!mAllowPageSwitch) {
        return pageHasKey(code, mPage);
    }
    // Pages 0 and 1 form one pair, pages 2 and 3 the other.
    const int first = mPage < 2 ? 0 : 2;
    return pageHasKey(code, first) || pageHasKey(code, first + 1);
}

// Letters are stored as capitals, so a lower-case code has to go through filterCode first.
bool Keyboard::pageHasKey(int code, int page) const {
    return isValidPage(page) && mKeySets[static_cast<std::size_t>(page)].count(code) > 0;
}

void Keyboard::applyShiftCase(std::string& label) const {
    // Bytes above 127 are no letters here: the C library's toupper on a negative char is undefined.
    for (char& c : label) {
        if (mShift && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (!mShift && c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

void Keyboard::refreshKeyCaps() {
    for (const ShiftKey& key : mShiftKeys) {
        if (key.setSelected) {
            key.setSelected(mShift);
        }
    }
    for (const LetterKey& key : mLetterKeys) {
        if (key.getText && key.setText) {
            // The current label is the source and its earlier case is lost: "Ab" becomes "AB" and
            // later "ab".
            std::string label = key.getText();
            applyShiftCase(label);
            key.setText(label);
        }
    }
}

int Keyboard::getPageHeight(int page) {
    layoutIfDirty();
    return isValidPage(page) ? mPages[static_cast<std::size_t>(page)].height() : 0;
}

int Keyboard::getVisibleHeight() {
    if (!isVisible()) {
        return 0;
    }
    layoutIfDirty();
    return mPages[static_cast<std::size_t>(mPage)].height();
}

// Throws std::out_of_range for a bad page, where getPageHeight returns 0.
Keyboard::ModeWindow& Keyboard::getPageWindow(int page) {
    return mPages.at(static_cast<std::size_t>(page));
}

int Keyboard::filterCode(int code) {
    return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

Window* Keyboard::addKey(int page, std::unique_ptr<Window> key) {
    // The returned pointer is valid until clearKeys or destruction. With a bad page, at() throws
    // while the unique_ptr still owns the key.
    Window* added = key.get();
    mPages.at(static_cast<std::size_t>(page)).addChild(added);
    mOwnedKeys.push_back(std::move(key));
    return added;
}

void Keyboard::addKeyCode(int page, int code) {
    mKeySets.at(static_cast<std::size_t>(page)).insert(code);
}

void Keyboard::clearKeys() {
    // The lists go first, since they hold bare pointers and callbacks to the keys destroyed below.
    mShiftKeys.clear();
    mLetterKeys.clear();
    mPageKeys.clear();
    mOwnedKeys.clear();
    for (std::set<int>& keys : mKeySets) {
        keys.clear();
    }
}

}  // namespace Gui
