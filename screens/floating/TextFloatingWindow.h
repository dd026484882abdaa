#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/Symbol.h"
#include "Zava/Graphics/GUI/Components/FloatingWindow.h"
#include "Zava/Graphics/GUI/Components/IconButton.h"
#include "flightplan/geodesy/LatLon.h"
#include "weather/text/TextProductInfo.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Gui {

/// The pop-up beside a tapped text weather product: its title and text, paged
/// with the chevrons when several products lie under the tap.
class TextFloatingWindow : public FloatingWindow {
public:
    static constexpr double WIDTH_MM = 64.0;
    static constexpr double BUTTON_MM = 5.6;

    TextFloatingWindow();

    std::string className() const override;
    void show() override;
    void hide() override;
    void drawSelf() override;
    int layout() override;

    /// Fills and shows the window; an empty list changes nothing. The index store,
    /// when given, is where the caller keeps the shown product between openings.
    void initialize(const std::vector<TextProductInfo>& products, const LatLon& anchor, int anchorDistance,
                    unsigned* indexStore);
    /// The previous (backward) or the next product, cyclically.
    void step(bool backward);

    const std::vector<TextProductInfo>& getProducts() const { return mProducts; }
    int getIndex() const { return mIndex; }
    const LatLon& getAnchor() const { return mAnchor; }
    int getAnchorDistance() const { return mAnchorDistance; }
    unsigned* getIndexStore() const { return mIndexStore; }
    /// "2/3"; empty with a single product.
    std::string getPageLabel() const;
    /// The shown product's hazard icons as last laid out, in its order.
    const std::vector<Zava::Symbol>& getHazardIcons() const { return mHazardIcons; }
    int getTitleX() const { return mTitleX; }
    /// The width the shown product's title is wrapped to, left of the page label.
    int getTitleWidth() const { return mTitleWidth; }
    int getHeaderHeight() const { return mHeaderHeight; }
    IconButton& getBackButton() { return mBackButton; }
    IconButton& getForwardButton() { return mForwardButton; }

private:
    int count() const { return static_cast<int>(mProducts.size()); }
    /// The shown product's icons from the left of the header, after the back button.
    void placeHazardIcons(int x);
    /// Icons a product shows: its phenomena but the one without an icon.
    static int iconCount(const TextProductInfo& product);
    /// Where a product's title starts and how wide it may be, in a window of that width.
    std::pair<int, int> titleSpan(const TextProductInfo& product, int width) const;

    /// The phenomenon with no icon of its own.
    static constexpr std::int32_t UNKNOWN_PHENOMENON = 11;

    std::mutex mContentMutex;
    BorderedRoundedRect mIconFrame;
    std::vector<Zava::Symbol> mHazardIcons;
    IconButton mBackButton;
    IconButton mForwardButton;
    std::vector<TextProductInfo> mProducts;
    int mIndex = 0;
    unsigned* mIndexStore = nullptr;
    LatLon mAnchor;
    int mAnchorDistance = 0;
    int mHeaderHeight = 0;
    int mIconY = 0;
    int mTitleX = 0;
    int mTitleWidth = 0;
    int mTitleY = 0;
    int mTextX = 0;
    int mTextY = 0;
};

}  // namespace Gui
