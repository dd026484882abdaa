#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/map/PendingStatusMessage.h"

#include <string>

namespace Gui {

/// The panel under the menu bar that reports a weather transfer: a title, a
/// progress bar and the estimated time remaining, or instead a one-line
/// message. It hides itself when its hide delay runs out. Starts hidden.
class StatusWindow : public Window {
public:
    StatusWindow();

    std::string className() const override;
    ~StatusWindow() override;
    /// Counts the elapsed and the hide time and renews the estimate once per whole second.
    void update(double seconds) override;
    void rescale() override;
    /// A press taken here gives the window the focus.
    void mouseDown(PointerEvent& event) override;
    void drawSelf() override;
    /// Applies a pending message, sizes the window for its mode and centres it in the parent.
    int layout() override;

    /// 0 to 1; anything else is a programming error and keeps the old progress.
    void setProgress(float progress);
    /// Any thread; takes effect at the next layout.
    void setMessage(bool on, const std::string& text);
    /// A negative delay keeps the window shown.
    void setHideDelay(double seconds);
    /// A transfer starts.
    void resetElapsed() { mElapsedSeconds = 0.0; }
    /// The width in progress mode.
    void setPreferredWidth(int width);
    /// After any pending layout.
    Size getLaidOutSize();

    float getProgress() const { return mProgress; }
    double getHideDelay() const { return mHideDelaySeconds; }
    bool isHideArmed() const { return mHideArmed; }
    /// As of the last layout.
    bool isMessageMode() const { return mMessageMode; }
    const std::string& getMessageText() const { return mMessageText; }
    const std::string& getEtrText() const { return mEtrText; }
    const std::string& getTitle() const { return mTitle; }
    int getBarHeight() const { return mBarHeight; }

private:
    void measure();
    std::string estimateRemaining() const;

    float mProgress = 0.0f;
    int mBarHeight = 0;
    int mProgressHeight = 0;
    int mMessageHeight = 0;
    int mPreferredWidth = 0;
    double mElapsedSeconds = 0.0;
    double mHideDelaySeconds = 0.0;
    bool mHideArmed = false;
    int mLineWidth = 1;
    bool mMessageMode = false;
    std::string mMessageText;
    std::string mEtrText;
    std::string mTitle;
    PendingStatusMessage mPendingMessage;
    BorderedRoundedRect mFrame;
    RoundedRect mTrack;
    RoundedRect mFill;
};

}  // namespace Gui
