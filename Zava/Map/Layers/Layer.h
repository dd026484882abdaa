#pragma once

#include <cstdint>
#include <string>
#include <vector>

class LatLonBox;

/// The pixel rectangle a layer draws into: the map window, origin at its lower-left corner.
struct MapViewport {
    int left = 0;
    int right = 0;
    int bottom = 0;
    int top = 0;
};

/// A rectangle of window pixels, as glScissor takes it.
struct ScissorRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// The base of everything drawn on the moving map. The map keeps its layers in
/// one list, draws them in list order and offers pointer input top layer first;
/// the map manager shows and hides them and tells them of zoom, moves, size
/// changes and new data. Pointer positions are map-window pixels, y up.
/// Without setScreenProjection a layer draws in the map projection: x is
/// longitude and y latitude, in degrees. GUI thread only.
class Layer {
public:
    explicit Layer(std::string name);
    virtual ~Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    /// At every frame the map draws afresh, in list order, whether the layer is visible or
    /// not; a frame that shows the map's kept picture draws no layer.
    virtual void draw(const LatLonBox& visible, const MapViewport& viewport);
    /// Draws where the clip lets it, in a frame where the map moved the layer's last picture and
    /// needs only the strips that uncovered: fixed to the ground, the layer draws as in draw.
    virtual void drawUncovered(const LatLonBox& visible, const MapViewport& viewport) { draw(visible, viewport); }
    /// Draws in every strip a pan uncovered (disjoint rectangles of the window): by default
    /// drawUncovered under a clip to each strip in turn.
    virtual void drawUncoveredStrips(const LatLonBox& visible, const MapViewport& viewport,
                                     const std::vector<ScissorRect>& strips);
    virtual void update(double seconds);
    virtual void clear();
    virtual void reloadData();
    /// After the map's pixel size changed: (0, width, height, 0).
    virtual void invalidate(int left, int right, int top, int bottom);
    /// At once whenever the view moves.
    virtual void onMoveStart();
    /// In the draw pass after a move, once the declutter passes have run.
    virtual void onMapMoved();
    virtual bool onPointerDown(double x, double y);
    virtual bool onPointerUp(double x, double y);
    virtual bool onPointerDrag(double x, double y);
    /// A click; true ends the click for the layers below.
    virtual bool hitTest(double x, double y);
    virtual void setZoom(double zoom);
    virtual void setVisible(bool visible);
    virtual bool isVisible() const;
    virtual void setIntSetting(int value);
    /// A click on the map while a modal window or pop-up takes it.
    virtual void hook();

    /// Whether the layer calls markChanged whenever it would draw differently over
    /// the same view and window, so that the map may keep its picture. While any
    /// layer does not, visible or not, the map draws every layer at every frame.
    virtual bool reportsChanges() const { return false; }
    /// Whether everything the layer draws is fixed to the ground and drawn alike wherever the view
    /// lies at one scale and size: no item fixed to the screen or placed against the view's edges,
    /// no declutter. A move of the view by whole pixels then moves its picture by as many pixels,
    /// and the map may move its last picture in place of drawing it afresh. Such layers report
    /// changes; their steps at a move notice count as the move's.
    virtual bool fixedToGround() const { return false; }
    /// Differs from its last value after every change the layer reports, including
    /// the events above; a layer drawing from a state it does not own folds that in.
    virtual std::uint64_t getChangeGeneration() const { return mChangeGeneration; }

    const std::string& getName() const { return mName; }
    double getZoom() const { return mZoom; }
    int getIntSetting() const { return mIntSetting; }

    /// The display scale ratio taken by the last layer constructed (the scale bar reads it).
    static double getScaleRatio();

protected:
    /// Pushes a projection of the viewport's pixels and an identity model-view;
    /// the caller pops both when done (BitmapFont::endPrint).
    static void setScreenProjection(const MapViewport& viewport);
    /// What the layer draws changed: the map draws it again at the next frame.
    void markChanged() { ++mChangeGeneration; }

private:
    bool mVisible = false;
    int mIntSetting = 0;
    double mZoom = 0.0;
    std::uint64_t mChangeGeneration = 0;
    std::string mName;
};
