#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/IconButton.h"
#include "Zava/Graphics/GUI/Components/ScrollWindow.h"
#include "screens/airportlist/AirportListMode.h"
#include "screens/airportlist/AirportWxSummary.h"

#include <functional>
#include <string>

namespace Gui {

/// The airport a row shows and what the row asks of the list.
struct AirportListItemData {
    std::string code;
    std::string name;
    std::function<void(const std::string& code)> remove;
    std::function<void(const std::string& code)> tap;
};

/// One row of the related-airports list: in normal mode the sky-cover icon
/// tinted by flight rules, "code/name" and the report; in edit mode the title
/// and a remove button. A press is left to the sliding panel below; a tap opens
/// the airport.
class ItemWindow : public ScrollWindow {
public:
    static constexpr double NORMAL_TEXT_MM = 3.94;
    static constexpr double EDIT_TEXT_MM = 4.43;
    static constexpr double REMOVE_BUTTON_MM = 4.91;

    /// The icon and the "code/name" title of a row, shortened with "..." while truncated.
    class NameWindow : public Window {
    public:
        explicit NameWindow(const std::string& title);

        std::string className() const override;
        void drawSelf() override;

        void setIcon(unsigned int texture, const Color& tint);
        void setTruncated(bool truncated);
        bool isTruncated() const { return mTruncated; }
        /// One line while truncated, else the wrapped title.
        int heightForWidth(int width) const;
        const Color& getTint() const { return mTint; }
        const std::string& getTitle() const { return mTitle; }
        /// The title as drawn at the current width.
        std::string shownTitle() const;

    private:
        unsigned int mIcon = 0;
        Color mTint;
        std::string mTitle;
        bool mTruncated = true;
    };

    explicit ItemWindow(AirportListItemData data);

    std::string className() const override;
    void rescale() override;
    void setSize(int width, int height) override;
    int layout() override;
    void drawSelf() override;
    int getPreferredHeight() const override;
    void mouseDown(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void onClick(PointerEvent& event) override;

    void setSummary(const AirportWxSummary& summary);
    void setEditMode(AirportListMode mode);
    void setCurrent(bool current);

    const std::string& getCode() const { return mData.code; }
    const AirportWxSummary& getSummary() const { return mSummary; }
    /// The registry key of the icon shown.
    const std::string& getIconName() const { return mIconName; }
    bool isCurrent() const { return mCurrent; }
    bool isEditMode() const { return mEditMode; }
    NameWindow& getNameWindow() { return mNameWindow; }
    IconButton& getRemoveButton() { return mRemoveButton; }

private:
    int heightForWidth(int width) const;
    std::string title() const { return mData.code + "/" + mData.name; }

    AirportListItemData mData;
    AirportWxSummary mSummary;
    std::string mIconName;
    NameWindow mNameWindow;
    IconButton mRemoveButton;
    RoundedRect mBackground;
    RoundedRect mTopLine;
    RoundedRect mBottomLine;
    bool mEditMode = false;
    bool mCurrent = false;
};

}  // namespace Gui
