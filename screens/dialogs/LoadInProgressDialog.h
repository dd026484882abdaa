#pragma once

#include "Zava/Graphics/GUI/Components/ModalWindow.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace Gui {

/// The "Requesting flight plan" notice with animated dots and a Cancel button,
/// shown while a remote flight-plan request waits for the ground service.
/// show, hide and setCancelButtonId may be called from the request thread:
/// off the GUI thread they only queue or unqueue the dialog, and a hide of the
/// visible notice takes effect at the next frame's update.
class LoadInProgressDialog : public ModalWindow {
public:
    static constexpr int DEFAULT_CANCEL_ID = 14;
    static constexpr const char* TEXT = "Requesting flight plan";
    /// The text while a flight-plan file is read and parsed.
    static constexpr const char* LOADING_TEXT = "Loading flight plan";

    LoadInProgressDialog();
    ~LoadInProgressDialog() override;

    std::string className() const override;
    void update(double seconds) override;
    void show() override;
    void hide() override;
    void drawSelf() override;
    int layout() override;

    /// What the notice says, without the dots (GUI thread).
    void setText(std::string text) { mText = std::move(text); }
    const std::string& getText() const { return mText; }

    /// The identifier Cancel passes to ApplicationDelegate::ButtonPressed.
    void setCancelButtonId(int identifier) { mCancelId = identifier; }
    int getCancelButtonId() const { return mCancelId; }

    /// The text of the last draw, dots included.
    const std::string& getDrawnText() const { return mDrawnText; }
    double getAnimationTime() const { return mAnimationTime; }
    TextButton& getCancelButton() { return mCancel; }

private:
    void cancel();

    TextButton mCancel;
    std::string mText = TEXT;
    double mAnimationTime = 0.0;
    std::string mDrawnText;
    std::atomic<int> mCancelId{DEFAULT_CANCEL_ID};
    const std::thread::id mGuiThread;
    std::mutex mHideMutex;
    bool mHidePending = false;
};

}  // namespace Gui
