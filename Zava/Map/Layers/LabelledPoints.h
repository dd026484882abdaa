#pragma once

#include "Zava/Graphics/Drawer/Symbols/Label.h"
#include "Zava/Map/Declutter/DeclutterClient.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

class BitmapFont;
class LatLon;

/// The points of one declutter client with their identifier labels, and the
/// client's output: which symbols and labels the last pass kept and where the
/// labels went. Only labelled points have a placed label, so only they are
/// hit through it. Registered clients point into this object: it must stay put.
class LabelledPoints {
public:
    using Pixel = std::pair<double, double>;

    LabelledPoints() = default;
    LabelledPoints(const LabelledPoints&) = delete;
    LabelledPoints& operator=(const LabelledPoints&) = delete;

    void clear();
    void reserve(std::size_t count);
    /// The label is in the map's label colour.
    void add(const LatLon& position, const std::string& text, BitmapFont* font);

    std::size_t size() const { return mPositions.size(); }
    LatLon position(int item) const;
    Pixel screenPosition(int item) const;
    Label& label(int item) { return mLabels[static_cast<std::size_t>(item)]; }
    const Label& label(int item) const { return mLabels[static_cast<std::size_t>(item)]; }
    std::string labelText(int item) const { return mLabels[static_cast<std::size_t>(item)].copyTextMember(); }

    const std::vector<int>& visibleItems() const { return mVisible; }
    const std::vector<int>& labelledItems() const { return mLabelled; }
    const std::vector<Pixel>& labelOffsets() const { return mOffsets; }
    bool isLabelled(int item) const { return std::binary_search(mLabelled.begin(), mLabelled.end(), item); }

    /// Appends the screen positions of the visible items, in order.
    void appendVisibleScreenPositions(std::vector<Pixel>& out) const;
    /// Each labelled item's label goes to its screen position plus its offset.
    void placeLabels();
    void drawLabels() const;

    /// The first visible item whose symbol (as the predicate says) or placed label
    /// holds the pixel; -1 when none.
    template <typename SymbolContains>
    int itemAt(double x, double y, SymbolContains symbolContains) {
        for (const int item : mVisible) {
            if (symbolContains(item, x, y) || (isLabelled(item) && label(item).Contains(x, y))) {
                return item;
            }
        }
        return -1;
    }
    /// As above with a box of half width and height around the screen position, edges included.
    int itemInBoxAt(double x, double y, double halfWidth, double halfHeight);

    /// A client over these points and outputs; the caller adds the callbacks.
    DeclutterClient client() const;
    /// The label's size; the symbol size is the caller's, the gaps stay 0.
    void labelMetrics(int item, double& width, double& height) const;

private:
    std::vector<Pixel> mPositions;
    std::vector<Label> mLabels;
    mutable std::vector<int> mVisible;
    mutable std::vector<int> mLabelled;
    mutable std::vector<Pixel> mOffsets;
};
