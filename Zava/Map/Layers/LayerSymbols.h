#pragma once

#include "Zava/Map/Layers/Layer.h"

#include <string>

class BitmapFont;

/// The base of point-symbol layers with text labels. A subclass registers one
/// or more declutter clients with its callbacks and output vectors, keeps the
/// first client's index and enables the client while its symbols are shown.
class LayerSymbols : public Layer {
public:
    /// The label font is the map's and is not owned.
    LayerSymbols(std::string name, const BitmapFont* labelFont);

    /// Every symbol layer changes its picture only through a new layout or the layer's events.
    bool reportsChanges() const override { return true; }

protected:
    const BitmapFont* getLabelFont() const { return mLabelFont; }
    bool needsLayout() const { return mNeedsLayout; }
    /// A layout asked for is a change of the picture.
    void setNeedsLayout(bool needed) {
        mNeedsLayout = needed;
        if (needed) {
            markChanged();
        }
    }
    int getClientIndex() const { return mClientIndex; }
    void setClientIndex(int index) { mClientIndex = index; }

private:
    bool mNeedsLayout = false;
    int mClientIndex = -1;
    const BitmapFont* mLabelFont;
};
