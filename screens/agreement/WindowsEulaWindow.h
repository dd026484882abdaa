#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/ModalWindow.h"
#include "screens/agreement/InitialEulaWindow.h"
#include "screens/agreement/TextEulaWindow.h"

#include <functional>
#include <string>

namespace Gui {

/// The full-screen agreement asked for before the first use and after a client version change: the first
/// page, and the text page whose agreement text the platform's text view shows. It cannot be declined.
class WindowsEulaWindow : public ModalWindow {
public:
    /// (show, top inset, side inset, bottom inset), pixels.
    using TextViewCallback = std::function<void(bool, int, int, int)>;

    WindowsEulaWindow();
    ~WindowsEulaWindow() override;

    std::string className() const override;
    void pushTransform() override;
    int layout() override;

    void setTextViewCallback(TextViewCallback callback) { mTextViewCallback = std::move(callback); }
    /// While the text page shows: places the text view again (true) or hides it (false).
    void refreshTextView(bool shown);

    /// What acceptance does beyond the window: keep the accepted version, then switch full screen on or off.
    void setStoreAcceptance(std::function<void()> store) { mStoreAcceptance = std::move(store); }
    void setFullscreenAction(std::function<void(bool)> action) { mFullscreen = std::move(action); }

    /// The first page says that the record kept in file did not read (InitialEulaWindow::setUnreadableRecord).
    void setUnreadableRecord(const std::string& file) { mInitialPage.setUnreadableRecord(file); }

    /// As "Agree & Continue" on either page.
    void accept();
    void showTextPage();
    void showFirstPage();

    InitialEulaWindow& getInitialPage() { return mInitialPage; }
    TextEulaWindow& getTextPage() { return mTextPage; }

private:
    void callTextView(bool shown);

    InitialEulaWindow mInitialPage;
    TextEulaWindow mTextPage;
    TextViewCallback mTextViewCallback;
    std::function<void()> mStoreAcceptance;
    std::function<void(bool)> mFullscreen;
    BorderedRoundedRect mBackground;
};

}  // namespace Gui
