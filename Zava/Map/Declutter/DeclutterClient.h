#pragma once

#include "Zava/Map/Declutter/GenericBox.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

/// The registration of one symbol layer in a declutter index: callbacks about
/// its items and the layer's own input and output vectors, which the layer
/// keeps alive while registered. The index keeps a copy.
struct DeclutterClient {
    /// Screen box of the item's symbol as it would be drawn now.
    std::function<void(int item, GenericBox& box)> getSymbolBox;
    std::function<bool()> labelsEnabled;
    /// Switches an optional part of the symbol; true only when that changed it. May be empty.
    std::function<bool(int item, bool full)> setSymbolDetail;
    /// Pixels; a gap left at 0 means half the symbol size.
    std::function<void(int item, double& labelWidth, double& labelHeight, double& symbolSize, double& gapAbove,
                       double& gapBelow)>
        getLabelMetrics;
    /// The key under which the item's label position is remembered.
    std::function<std::string(int item)> getItemName;
    /// True: each label is tried only at its remembered position. May be empty.
    std::function<bool()> keepLabelPositions;
    bool clipToView = true;
    bool rememberLabelPositions = false;
    bool enabled = false;
    /// Input: (latitude, longitude) per item.
    const std::vector<std::pair<double, double>>* itemPositions = nullptr;
    /// Output: items whose symbol is shown, in item order.
    std::vector<int>* visibleItems = nullptr;
    /// Output: items whose label is shown, in item order.
    std::vector<int>* labelledItems = nullptr;
    /// Output: per labelled item, the pixel offset from its position to the label's lower-left corner.
    std::vector<std::pair<double, double>>* labelOffsets = nullptr;
};
