#pragma once

#include "screens/standins/StandInPanel.h"

#include <mutex>
#include <string>

namespace Gui {

/// Stand-in. The status line under the menu bar. A labelled panel until the real window is built.
class StatusWindow : public StandInPanel {
public:
    StatusWindow();

    std::string className() const override;

    void setPreferredWidth(int width) { setWidth(width); }
    Size getLaidOutSize() const { return {mWidth, mHeight}; }
    /// 0 to 1; anything else is a programming error and keeps the old progress.
    void setProgress(float progress);
    float getProgress() const { return mProgress; }
    /// Any thread.
    void setMessage(bool on, const std::string& text);
    std::string getMessage() const;
    /// A negative delay keeps the window shown.
    void setHideDelay(double seconds) { mHideDelay = seconds; }
    double getHideDelay() const { return mHideDelay; }
    void resetElapsed() { mElapsed = 0.0; }

private:
    float mProgress = 0.0f;
    double mHideDelay = -1.0;
    double mElapsed = 0.0;
    mutable std::mutex mMessageMutex;
    bool mMessageOn = false;
    std::string mMessage;
};

}  // namespace Gui
