/*
 * Declares a list header built from a title and two alternative bars, one for each list mode. Both
 * bars are full members, so they exist for as long as the header does, and mShown and mMode record
 * which one is in use. The header takes one set of callbacks, while each bar holds an
 * AirportListCallbacks object of its own. Sizes are constants in millimetres, not pixels.
 */
#pragma once

#include "Zava/Graphics/GUI/Components/IconTextButton.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "screens/airportlist/AirportListCallbacks.h"
#include "screens/airportlist/AirportListMode.h"
#include "screens/search/AirportSearchWindow.h"

#include <string>

namespace Gui {

/// The top of the related-airports list: the title over "Uplink APTs Wx" and
/// "Edit List" in normal mode, or over "Back", the airport search and "Add" in
/// edit mode.
class HeaderWindow : public Window {
public:
    static constexpr double BUTTON_MM = 8.18;
    static constexpr double BUTTON_SPACE_MM = 5.3;

    class NormalModeWindow : public Window {
    public:
        explicit NormalModeWindow(AirportListCallbacks callbacks);

        std::string className() const override;
        int layout() override;
        void mouseDown(PointerEvent& event) override;

        TextButton& getUplinkButton() { return mUplink; }
        IconTextButton& getEditButton() { return mEdit; }

    private:
        TextButton mUplink;
        IconTextButton mEdit;
        AirportListCallbacks mCallbacks;
    };

    class EditModeWindow : public Window {
    public:
        // The two edit-mode widths add up to 25.01 + 15.39 = 40.4 mm, before any gap or margin is
        // counted.
        static constexpr double BACK_WIDTH_MM = 25.01;
        static constexpr double ADD_WIDTH_MM = 15.39;

        explicit EditModeWindow(AirportListCallbacks callbacks);

        std::string className() const override;
        int layout() override;
        void mouseDown(PointerEvent& event) override;

        IconTextButton& getBackButton() { return mBack; }
        AirportSearchWindow& getSearchField() { return mSearch; }
        TextButton& getAddButton() { return mAdd; }

    private:
        void addTyped();
        /// By value: the code may be the field's own text, which is emptied first.
        void add(std::string code);

        IconTextButton mBack;
        AirportSearchWindow mSearch;
        TextButton mAdd;
        AirportListCallbacks mCallbacks;
    };

    explicit HeaderWindow(const AirportListCallbacks& callbacks);

    std::string className() const override;
    int layout() override;
    void mouseDown(PointerEvent& event) override;

    void setMode(AirportListMode mode);
    AirportListMode getMode() const { return mMode; }
    // Not const, unlike titleHeight(), so a caller needs a mutable header to ask for it.
    int preferredHeight();

    const LabelText& getTitle() const { return mTitle; }
    NormalModeWindow& getNormalModeWindow() { return mNormal; }
    EditModeWindow& getEditModeWindow() { return mEdit; }
    Window* getShownModeWindow() const { return mShown; }

private:
    int titleHeight() const;

    LabelText mTitle;
    NormalModeWindow mNormal;
    EditModeWindow mEdit;
    // A raw pointer that owns nothing. It starts out null while mMode already starts as NORMAL, so
    // the two agree only once a bar has been assigned.
    Window* mShown = nullptr;
    AirportListMode mMode = AirportListMode::NORMAL;
};

}  // namespace Gui
