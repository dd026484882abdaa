#pragma once

#include "Zava/Graphics/GUI/Components/MultilineTextField.h"

#include <functional>
#include <memory>
#include <string>

namespace Gui {
class WindowCollection;
}

namespace kivplatform {

/// The end-user agreement's text, read-only and scrollable, shown just above
/// the agreement screen while it is open. Selecting and copying still work.
class AgreementTextView final : public Gui::MultilineTextField {
public:
    static constexpr const char* DEFAULT_TEXT = "Default text";
    /// The agreement's text in the installation tree.
    static constexpr const char* EULA_PATH = "Data/Images/Eula/Kiv_EULA.rtf";

    AgreementTextView();

    std::string className() const override;
    bool isTypable(int code) const override;
    void insertChar(char c) override;
    void backspace() override;
    void deleteForward() override;
    void cut() override;
    void paste() override;
    void enterPressed() override;
    void tabPressed() override;
    /// A new text is shown from its start, not its end as other fields show it.
    int layout() override;

    /// Shows a Latin-1 text in place of the current one.
    void showText(const std::string& latin1);
    /// Fills the screen of screenWidth x screenHeight but for the margins:
    /// from (side / 2, top) to (screenWidth - side / 2, screenHeight - bottom),
    /// counted from the top-left corner.
    void place(int screenWidth, int screenHeight, int top, int side, int bottom);

private:
    bool mNewText = true;
};

/// The view with the plain text of the RTF file at path; "Default text" when
/// the file does not open, and the ERROR "Unable to load Eula RTF file." when it
/// opens but gives no text.
std::unique_ptr<AgreementTextView> createAgreementTextWindow(const std::string& path);

/// What the agreement screen calls while it is shown: with true the view is
/// placed by the margins (top, side, bottom in pixels) and inserted just above
/// the window that agreementWindow returns, in that window's parent; with false
/// it is taken out again.
using AgreementTextCallable = std::function<void(bool show, int top, int side, int bottom)>;
AgreementTextCallable makeAgreementTextCallable(AgreementTextView& view,
                                                std::function<Gui::Window*()> agreementWindow);

}  // namespace kivplatform
