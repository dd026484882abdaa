#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/TextStyle.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/agreement/EulaLink.h"

#include <functional>
#include <string>

namespace Gui {

/// The agreement's text page: a dark header with "Back" and the title, then a white area with the logo,
/// the version line and a sentence above the frame in which the platform's text view shows the
/// agreement, and "Agree & Continue" below it.
class TextEulaWindow : public Window {
public:
    static constexpr const char* TITLE = "License Agreement";
    static constexpr const char* VERSION_LINE = "v03172014 License Agreement";
    static constexpr const char* SENTENCE =
        "By downloading this application, you agree to the terms of the agreement below.";
    static constexpr double TITLE_HEIGHT_MM = 5.759;
    static constexpr double VERSION_HEIGHT_MM = 4.873;

    /// Where the text view goes, in pixels from the page's edges.
    struct Insets {
        int top = 0;
        int side = 0;
        int bottom = 0;
    };

    explicit TextEulaWindow(std::function<void()> onAgree);
    ~TextEulaWindow() override;

    std::string className() const override;
    void rescale() override;
    void mouseDown(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;

    void setOnBack(std::function<void()> callback) { mBack.setAction(std::move(callback)); }
    Insets getInsets() const { return mInsets; }
    TextButton& getAgreeButton() { return mAgreeButton; }
    const EulaLink& getBackLink() const { return mBack; }
    const std::string& getLogoKey() const { return mLogoKey; }

private:
    void applyStyles();

    int mSpacing = 0;
    TextButton mAgreeButton;
    RoundedRect mTextArea;
    RoundedRect mFrame;
    EulaLink mBack;
    TextStyle mTitleStyle;
    TextStyle mVersionStyle;
    Insets mInsets;
    int mHeaderHeight = 0;
    int mChevronSize = 0;
    int mChevronX = 0;
    int mTitleX = 0;
    int mTitleY = 0;
    int mVersionY = 0;
    int mSentenceY = 0;
    std::string mLogoKey;
    int mLogoTexture = 0;
    int mLogoWidth = 0;
    int mLogoHeight = 0;
    int mLogoY = 0;
};

}  // namespace Gui
