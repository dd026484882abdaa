#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/Line.h"
#include "Zava/Graphics/GUI/Components/Icon.h"
#include "Zava/Graphics/GUI/Components/IconButton.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace Gui {

/// A message pop-up: icon and title in a header, an optional close button and
/// separator, and centred body lines. It knows the size it wants; the owner
/// sizes and places it. Its timer expires after the timeout, never before the
/// minimum time. Starts hidden.
class NotificationWindow : public Window {
public:
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 8.0;
    static constexpr double DEFAULT_MINIMUM_SECONDS = 3.0;
    static constexpr double CLOSE_BUTTON_MM = 8.18 * 2.0 / 3.0;

    explicit NotificationWindow(const std::string& iconImage);
    ~NotificationWindow() override;

    std::string className() const override;
    void rescale() override;
    int layout() override;
    void drawSelf() override;
    /// The children are not updated.
    void update(double seconds) override;

    void setMessage(const std::string& title, const std::string& text);
    void setColors(const Color& titleColor, const Color& bodyColor);
    void setFrameColors(const Color& fill, const Color& border);
    void setSeparated(bool separated);
    void setCloseButtonVisible(bool visible);
    void setTextHeights(double titleMm, double bodyMm);
    void setTimeout(double seconds) { mTimeoutSeconds = seconds; }
    void setMinimumTime(double seconds) { mMinimumSeconds = seconds; }
    void setTimeoutCallback(std::function<void(NotificationWindow&)> callback) {
        mTimeoutCallback = std::move(callback);
    }
    void restartTimer() { mShownSeconds = 0.0; }
    bool isExpired() const { return mExpired; }
    /// Expires now when the minimum time has passed, else as soon as it has.
    void expireWhenAllowed();
    Size getPreferredSize();

    const std::vector<std::string>& getMessageLines() const { return mMessageLines; }
    /// The body lines as drawn: each line too wide for the pop-up wrapped onto as many as it takes.
    const std::vector<std::string>& getDrawnLines() const { return mDrawnLines; }
    int getBodyTop() const { return mBodyTop; }
    int getHeaderHeight() const { return mHeaderHeight; }
    int getIconSize() const { return mIconSize; }
    Icon& getIcon() { return mIcon; }
    IconButton& getCloseButton() { return mCloseButton; }
    LabelText& getTitleLabel() { return mTitleLabel; }

private:
    void markSizeDirty();
    /// The screen's width while in a tree; no limit outside one.
    int maximumWidth();
    /// The body lines as a pop-up of that width draws them.
    std::vector<std::string> wrapLines(int width) const;

    BorderedRoundedRect mFrame;
    Icon mIcon;
    IconButton mCloseButton;
    Zava::Line mSeparator;
    Color mBodyColor;
    LabelText mTitleLabel;
    std::string mMessage;
    std::vector<std::string> mMessageLines;
    std::vector<std::string> mDrawnLines;
    bool mSizeDirty = true;
    int mInset = 0;
    int mBodyTop = 0;
    bool mSeparated = false;
    double mTextHeightMm = TEXT_HEIGHT_MM;
    int mPreferredWidth = 0;
    int mPreferredHeight = 0;
    int mHeaderHeight = 0;
    int mHeaderWidth = 0;
    int mIconSize = 0;
    std::function<void(NotificationWindow&)> mTimeoutCallback;
    double mShownSeconds = 0.0;
    double mTimeoutSeconds = DEFAULT_TIMEOUT_SECONDS;
    double mMinimumSeconds = DEFAULT_MINIMUM_SECONDS;
    bool mExpired = false;
};

}  // namespace Gui
