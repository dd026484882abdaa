#pragma once

#include "flightplan/geodesy/LatLon.h"
#include "screens/standins/StandInPanel.h"
#include "weather/text/TextProductInfo.h"

#include <string>
#include <vector>

namespace Gui {

/// Stand-in. The text-product floating window. A labelled panel until the real window is built.
class TextFloatingWindow : public StandInPanel {
public:
    TextFloatingWindow();

    std::string className() const override;

    /// Keeps the items, the anchor, the kind and the caller's index store and
    /// shows the panel; an empty list changes nothing.
    void initialize(const std::vector<TextProductInfo>& items, const LatLon& anchor, int kind, unsigned* index);
    const std::vector<TextProductInfo>& getItems() const { return mItems; }
    const LatLon& getAnchor() const { return mAnchor; }
    int getKind() const { return mKind; }
    unsigned* getIndexStore() const { return mIndex; }

private:
    std::vector<TextProductInfo> mItems;
    LatLon mAnchor;
    int mKind = 0;
    unsigned* mIndex = nullptr;
};

}  // namespace Gui
