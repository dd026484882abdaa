/*
 * Keeps a list of pop-ups keyed by title plus text and stacks them downwards at layout.
 * showNotification adds an entry or refreshes an open one, while closeNotification only asks the
 * pop-up to expire. Closed entries are removed at the start of the next layout, which is why these
 * calls and the pop-ups' own callbacks mark the layout dirty. Each entry owns its pop-up and the
 * child list refers to it by pointer, so a pop-up leaves the children before its entry is
 * destroyed.
 */
#include "screens/map/NotificationWindowManager.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

#include <algorithm>

namespace Gui {

namespace {

constexpr const char* kAlert = "Misc/AlertCircle.png";
constexpr const char* kPending = "Misc/LoadingCircle.png";
constexpr double kGapMm = 0.77;

NotificationData row(const std::string& icon, const std::string& title, const std::string& text) {
    NotificationData data;
    data.icon = icon;
    data.title = title;
    data.text = text;
    return data;
}

// States 0 and 2 have empty rows, so a lookup finds them but gets no title or text. State 3 has no
// row, and setConnectionText leaves it alone.
std::map<int, NotificationData> connectionRows() {
    return {
        {0, {}},
        {1, row(kPending, "Connecting", "")},
        {2, {}},
        {4, row(kAlert, "Connection lost", "")},
        {5, row(kAlert, "No Internet connection", "")},
        {6, row(kAlert, "Sign In to retrieve data from server", "")},
        {7, row(kAlert, "Unable to sign in", "Please, contact airline EFB administrator")},
        {8, row(kAlert, "No connection to data center", "")},
    };
}

// Results 3 to 5 have no row, so setSignInText ignores them. Results 8, 9 and 10 start with the
// same message.
std::map<int, NotificationData> signInRows() {
    const NotificationData unknown = row(kAlert, "Credentials verification failed", "Unknown error");
    return {
        {0, {}},
        // A request under way, not a failure: the same icon as "Connecting".
        {1, row(kPending, "Credentials verification", "Request sent")},
        {2, row("Misc/Checkmark.png", "Credentials verified", "Online functionality enabled")},
        {6, row(kAlert, "Credentials verification failed", "Please, contact airline EFB administrator")},
        {7, row(kAlert, "Credentials verification failed", "Failed to connect")},
        {8, unknown},
        {9, unknown},
        {10, unknown},
        // The sign-in's answer puts the file's name in (setSignInText).
        {11, row(kAlert, "Credentials verification failed", "The stored account file was unreadable.\n"
                                                            "Please, contact airline EFB administrator")},
    };
}

}  // namespace

NotificationWindowManager::NotificationWindowManager()
    : mSignInTable(signInRows()), mConnectionTable(connectionRows()) {
    mWidth = 0;
    mHeight = 0;
}

NotificationWindowManager::~NotificationWindowManager() {
    // mShown is destroyed before the base class, so the children have to leave while their pop-ups
    // still exist.
    for (Entry& entry : mShown) {
        removeChild(entry.popup.get());
    }
}

void NotificationWindowManager::setConnectionText(int state, const std::string& text) {
    const auto found = mConnectionTable.find(state);
    if (found == mConnectionTable.end() || found->second.text == text) {
        return;
    }
    // The key is built from the former text, so the close must come before the new text is stored;
    // afterwards the shown pop-up could no longer be found from the row.
    closeNotification(found->second.title + found->second.text);
    found->second.text = text;
}

void NotificationWindowManager::setSignInText(int result, const std::string& text) {
    const auto found = mSignInTable.find(result);
    if (found == mSignInTable.end() || found->second.text == text) {
        return;
    }
    // The same order as in setConnectionText: close under the old key, then store the new text.
    closeNotification(found->second.title + found->second.text);
    found->second.text = text;
}

std::string NotificationWindowManager::className() const {
    return "NotificationWindowManager";
}

std::unique_ptr<NotificationWindow> NotificationWindowManager::makePopup(const NotificationData& data) {
    auto popup = std::make_unique<NotificationWindow>(data.icon);
    popup->setMessage(data.title, data.text);
    // A record without a title colour of its own gets the standard text colour.
    const Color title = data.titleColour ? Color{(*data.titleColour)[0], (*data.titleColour)[1], (*data.titleColour)[2],
                                                 (*data.titleColour)[3]}
                                         : GuiColors::dlsText;
    popup->setColors(title, GuiColors::dlsText);
    popup->setTimeout(data.autoHideSeconds);
    popup->setMinimumTime(data.minimumSeconds);
    // A message kept until it is closed must be closable by the crew.
    popup->setCloseButtonVisible(true);
    NotificationWindow* window = popup.get();
    popup->getCloseButton().setOnClick([this, window] {
        // Hiding makes isClosed true, and the next layout removes the entry. The pop-up is thus
        // not destroyed in the middle of its own button's click.
        window->hide();
        markLayoutDirty();
    });
    // A pop-up that timed out also needs a layout, to leave the list and let those below it move
    // up.
    popup->setTimeoutCallback([this](NotificationWindow&) { markLayoutDirty(); });
    return popup;
}

std::string NotificationWindowManager::showNotification(const NotificationData& data) {
    const std::string key = data.title + data.text;
    // A closed pop-up that is still listed does not match, so the same message then gets a new
    // pop-up.
    const auto found = std::find_if(mShown.begin(), mShown.end(),
                                    [&key](const Entry& entry) { return entry.key == key && !isClosed(*entry.popup); });
    if (found == mShown.end()) {
        Entry entry{key, data, makePopup(data)};
        entry.popup->show();
        addChild(entry.popup.get());
        mShown.push_back(std::move(entry));
    } else {
        // A repeat counts its time afresh, also when a close was already asked for.
        found->popup->restartTimer();
        found->popup->setTimeout(found->data.autoHideSeconds);
        // Moves the entry to the end and keeps the order of the others: repeating A in A, B, C
        // gives B, C, A.
        std::rotate(found, found + 1, mShown.end());
    }
    markLayoutDirty();
    return key;
}

void NotificationWindowManager::closeNotification(const std::string& key) {
    // The loop does not stop at the first match, as a closed pop-up may still be listed beside a
    // newer one with the same key.
    for (Entry& entry : mShown) {
        if (entry.key == key) {
            entry.popup->expireWhenAllowed();
        }
    }
    markLayoutDirty();
}

void NotificationWindowManager::setAnchor(int x, int y) {
    mAnchorX = x;
    mAnchorY = y;
    markLayoutDirty();
}

std::vector<NotificationData> NotificationWindowManager::getShown() const {
    std::vector<NotificationData> shown;
    for (const Entry& entry : mShown) {
        shown.push_back(entry.data);
    }
    return shown;
}

NotificationWindow* NotificationWindowManager::findPopup(const std::string& key) {
    const auto found =
        std::find_if(mShown.begin(), mShown.end(), [&key](const Entry& entry) { return entry.key == key; });
    return found != mShown.end() ? found->popup.get() : nullptr;
}

void NotificationWindowManager::removeClosed() {
    std::erase_if(mShown, [this](Entry& entry) {
        if (!isClosed(*entry.popup)) {
            return false;
        }
        removeChild(entry.popup.get());
        return true;
    });
}

int NotificationWindowManager::layout() {
    removeClosed();
    const int gap = mmToPx(kGapMm);
    int y = 0;
    int width = 0;
    for (Entry& entry : mShown) {
        // Offsets run downwards as negative y. With heights 40 and 30 and a gap of 3, the pop-ups
        // lie at 0 and -43 and the stack is 76 high, a gap after the last one included.
        entry.popup->setPosition(0, -y);
        const Size preferred = entry.popup->getPreferredSize();
        y += preferred.height + gap;
        width = std::max(width, preferred.width);
    }
    mWidth = width;
    mHeight = y;
    // A second pass, because the common width is known only once each pop-up has been measured.
    for (Entry& entry : mShown) {
        entry.popup->setSize(width, entry.popup->getPreferredSize().height);
    }
    // Only x is centred: an anchor at 500 and a width of 200 put the left edge at 400.
    setPosition(mAnchorX - width / 2, mAnchorY);
    return Window::layout();
}

}  // namespace Gui
