#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/KeyboardObserver.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Gui {

struct KeyEvent;

/// The on-screen keyboard: four pages of keys along the bottom of the screen,
/// shift and case options, the per-page key sets that filter hardware keys, and
/// the one observer that receives every typed character and key command. The
/// window manager owns one. This base has pages but no keys; a subclass builds
/// the keys of every page in its layout and registers them here.
class Keyboard : public Window {
public:
    using Observer = KeyboardObserver;

    static constexpr int PAGE_COUNT = 4;
    static constexpr int START_PAGE = 2;
    static constexpr int KEY_ARROW_UP = 257;
    static constexpr int KEY_ARROW_DOWN = 258;
    static constexpr int KEY_ARROW_LEFT = 259;
    static constexpr int KEY_ARROW_RIGHT = 260;

    /// One page: a background rectangle under its keys.
    class ModeWindow : public Window {
    public:
        ModeWindow();
        std::string className() const override;
        void drawSelf() override;
        int layout() override;

    private:
        RoundedRect mBackground;
    };

    /// Hidden, page 2 in upper case, page switching allowed, no observer.
    Keyboard();
    ~Keyboard() override;

    std::string className() const override;
    /// Re-cases the key caps, then shows the page keys exactly while page switching is allowed.
    virtual void updateKeyCaps();

    /// A mixed-case page starts in lower case, any other in upper case; rebuilds through layout.
    void setPage(int page, bool allowPageSwitch, bool mixedCase);
    /// Replaces the receiver (the previous one is not told); shown only with show and an observer.
    void attachObserver(Observer* observer, bool show);
    /// The user closed the keyboard: the observer is told and let go.
    void detachObserver();
    Observer* getObserver() const { return mObserver; }
    /// A hardware keyboard is in use: the on-screen keys give way to the text and stay hidden.
    void useHardwareKeyboard();
    bool isHardwareKeyboardInUse() const { return mHardwareKeyboard; }

    /// An on-screen key: the upper code while shift is on; a one-shot shift ends here.
    void keyPressed(int lowerCode, int upperCode);
    void toggleShift();
    /// A character of a hardware keyboard, passed as typed when the page pair has it.
    void hardwareKeyDown(int code);
    void keyCommand(KeyEvent& event);
    bool acceptsKey(int code) const;
    bool pageHasKey(int code, int page) const;
    /// Upper-cases the label while shift is on, lower-cases it otherwise (ASCII letters only).
    void applyShiftCase(std::string& label) const;
    void refreshKeyCaps();

    int getPageHeight(int page);
    /// 0 while the keyboard itself is hidden, else the current page's height.
    int getVisibleHeight();

    int getPage() const { return mPage; }
    bool isShift() const { return mShift; }
    bool isPageSwitchAllowed() const { return mAllowPageSwitch; }
    bool isMixedCase() const { return mMixedCase; }
    ModeWindow& getPageWindow(int page);

    /// The code the hardware-key filter looks up: 'a'..'z' as capitals, anything else unchanged.
    static int filterCode(int code);

protected:
    /// A key that toggles shift shows itself selected while shift is on.
    struct ShiftKey {
        Window* key;
        std::function<void(bool selected)> setSelected;
    };
    /// A character key whose label follows the shift state.
    struct LetterKey {
        Window* key;
        std::function<std::string()> getText;
        std::function<void(const std::string&)> setText;
    };

    /// Takes the key, puts it on the page and returns it.
    Window* addKey(int page, std::unique_ptr<Window> key);
    void addShiftKey(ShiftKey key) { mShiftKeys.push_back(std::move(key)); }
    void addLetterKey(LetterKey key) { mLetterKeys.push_back(std::move(key)); }
    void addPageKey(Window* key) { mPageKeys.push_back(key); }
    /// Every code a key of the page produces; letters as capitals.
    void addKeyCode(int page, int code);
    /// Destroys every key and empties the key lists and key sets.
    void clearKeys();

private:
    bool mHardwareKeyboard = false;
    std::array<ModeWindow, PAGE_COUNT> mPages;
    std::vector<std::unique_ptr<Window>> mOwnedKeys;
    std::vector<ShiftKey> mShiftKeys;
    std::vector<LetterKey> mLetterKeys;
    std::vector<Window*> mPageKeys;
    int mPage = START_PAGE;
    bool mShift = true;
    bool mAllowPageSwitch = true;
    bool mMixedCase = false;
    std::array<std::set<int>, PAGE_COUNT> mKeySets;
    Observer* mObserver = nullptr;
};

}  // namespace Gui
