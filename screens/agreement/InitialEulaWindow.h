#pragma once

#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/agreement/EulaLink.h"

#include <functional>
#include <string>
#include <vector>

namespace Gui {

/// The agreement's first page: the logo, "By using this application, you agree to the", the link
/// "License Agreement" and "Agree & Continue", centred as one block.
class InitialEulaWindow : public Window {
public:
    static constexpr const char* SENTENCE = "By using this application, you agree to the";
    static constexpr const char* LINK = "License Agreement";
    /// Over the file's path, when the record of an earlier acceptance did not read.
    static constexpr const char* UNREADABLE_RECORD = "The stored acceptance could not be read:";

    explicit InitialEulaWindow(std::function<void()> onAgree);
    ~InitialEulaWindow() override;

    std::string className() const override;
    void rescale() override;
    void mouseDown(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;

    void setOnShowText(std::function<void()> callback) { mLink.setAction(std::move(callback)); }
    /// Says under the button that the record kept in file did not read, which is why the agreement is asked
    /// for again; an empty file says nothing.
    void setUnreadableRecord(const std::string& file);
    /// The notice's lines as drawn: the sentence, then the path wrapped to the page.
    const std::vector<std::string>& getNoticeLines() const { return mNoticeLines; }
    TextButton& getAgreeButton() { return mAgreeButton; }
    const EulaLink& getLink() const { return mLink; }
    /// The logo's key, its left and top (page coordinates), width and height.
    const std::string& getLogoKey() const { return mLogoKey; }
    Point getLogoPosition() const { return {mLogoX, mLogoY}; }

private:
    TextButton mAgreeButton;
    EulaLink mLink;
    int mSentenceWidth = 0;
    int mSentenceX = 0;
    int mSentenceY = 0;
    std::string mUnreadableRecord;
    std::vector<std::string> mNoticeLines;
    int mNoticeY = 0;
    std::string mLogoKey;
    int mLogoTexture = 0;
    int mLogoWidth = 0;
    int mLogoHeight = 0;
    int mLogoX = 0;
    int mLogoY = 0;
};

}  // namespace Gui
