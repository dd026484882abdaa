#pragma once

#include "Zava/Graphics/Drawer/Line.h"
#include "Zava/Graphics/GUI/Components/ModalWindow.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "screens/dialogs/AboutContactsText.h"
#include "screens/dialogs/AboutInfoText.h"

#include <functional>
#include <string>

namespace Gui {

/// The program's version, the navigation data in use and the support contacts,
/// with a button that sends a problem report. The texts are rebuilt at every
/// layout, so they are current whenever the dialog is shown.
class AboutDialog : public ModalWindow {
public:
    AboutDialog();

    std::string className() const override;
    void show() override;
    void hide() override;
    void drawSelf() override;
    int layout() override;

    /// Run by "Report Issue" before the dialog closes; empty: it only closes.
    void setReportAction(std::function<void()> action) { mReportAction = std::move(action); }
    /// The information text as last laid out; the problem reports carry it.
    std::string getInfoText() const { return mInfo.getText(); }
    void setAiracSource(AboutInfoText::AiracSource source) { mInfo.setAiracSource(std::move(source)); }

    TextButton& getCloseButton() { return mClose; }
    TextButton& getReportButton() { return mReport; }
    const AboutInfoText& getInfo() const { return mInfo; }
    const AboutContactsText& getContacts() const { return mContacts; }

private:
    TextButton mClose;
    TextButton mReport;
    AboutInfoText mInfo;
    AboutContactsText mContacts;
    int mSeparatorY = 0;
    Zava::Line mSeparator;
    std::function<void()> mReportAction;
};

}  // namespace Gui
