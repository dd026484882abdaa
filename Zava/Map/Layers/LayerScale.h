#pragma once

#include "Zava/Graphics/Drawer/Bounds.h"
#include "Zava/Graphics/Drawer/Line.h"
#include "Zava/Graphics/Drawer/TextStyle.h"
#include "Zava/Map/Layers/Layer.h"

#include <array>
#include <optional>
#include <string>

/// A scale bar in nautical miles: two inches of screen at most, its distance
/// rounded down to a readable figure, drawn with dark halos at a place the map
/// manager chooses. It hides itself near the poles and below one mile.
class LayerScale : public Layer {
public:
    explicit LayerScale(std::string name = "Scale");

    /// The bar's left end and its height above the viewport's bottom edge.
    void setPosition(int anchorX, int verticalOffset);
    void invalidate(int left, int right, int top, int bottom) override;
    void onMoveStart() override;
    /// The end of a move: the bar follows where the move left the view.
    void onMapMoved() override;
    void setZoom(double zoom) override;
    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    bool reportsChanges() const override { return true; }

    /// Rounded down to hundreds from 100, tens from 10, whole miles from 1; 0 below.
    static double readableDistance(double distance);

    bool isHidden() const { return mHidden; }
    /// The distance the bar shows, in nautical miles.
    double getDistance() const { return mDistance; }
    int getBarLeft() const { return mBarLeft; }
    int getBarRight() const { return mBarRight; }
    int getBarY() const { return mBarY; }
    double getBarLimit() const { return mBarLimit; }
    const std::string& getLabel() const { return mLabelText; }
    /// The viewport pixels the bar, its ticks, their halos and the label cover.
    Bounds getExtent() const;

private:
    /// What the bar's distance and length depend on: a frame whose view differs recomputes them before it draws.
    struct View {
        double latitude = 0.0;
        double longitude = 0.0;
        double scale = 0.0;
        double zoom = 0.0;
        int width = 0;
        int height = 0;
        int viewportBottom = 0;
        int anchorX = 0;
        int verticalOffset = 0;
        bool operator==(const View&) const = default;
    };
    View currentView() const;
    void recompute();
    void setLine(std::size_t index, double x1, double y1, double x2, double y2);

    // Left tick, its halo, bar, its halo, right tick, its halo.
    std::array<Zava::Line, 6> mLines;
    TextStyle mLabel;
    int mLabelX = 0;
    int mLabelY = 0;
    std::string mLabelText;
    int mAnchorX = 0;
    int mVerticalOffset = 0;
    bool mHidden = true;
    double mTickLength;
    int mBarLeft = 0;
    int mBarRight = 0;
    int mBarY = 0;
    int mTickTop = 0;
    int mViewportBottom = 0;
    double mBarLimit = 0.0;
    double mDistance = 0.0;
    /// The view of the last computation; none before the first.
    std::optional<View> mComputedFor;
};
