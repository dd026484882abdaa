#pragma once

#include "Zava/Graphics/Drawer/Symbols/Label.h"
#include "Zava/Graphics/Drawer/Symbols/MetarSymbol.h"
#include "Zava/Graphics/Drawer/Symbol.h"
#include "Zava/Map/Declutter/DeclutterClient.h"
#include "Zava/Map/Layers/LayerSymbols.h"
#include "Zava/Map/services/AirportInfo.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "flightplan/geodesy/LatLon.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class DeclutterIndex;

/// The airport, navaid or waypoint last picked on the map: a focus ring, the
/// point's symbol (an airport's weather symbol when its weather is shown) and a
/// label the declutter index places. The first click anywhere on the map while
/// a point is selected only removes the selection.
class LayerSelectedNavPoint : public LayerSymbols {
public:
    using NavPointType = ApplicationDelegate::NavPointType;
    using GetSelectedPoint =
        std::function<void(std::string& name, LatLon& position, NavPointType& type, AirportInfo& airport)>;
    using OnSelectionShown = std::function<void(const AirportInfo& airport, const LatLon& position)>;
    using AirportWeatherShown = std::function<bool()>;

    /// The font and the index are the map's, not owned, and outlive the layer.
    LayerSelectedNavPoint(std::string name, BitmapFont* labelFont, DeclutterIndex& index,
                          GetSelectedPoint getSelectedPoint, OnSelectionShown onSelectionShown,
                          AirportWeatherShown airportWeatherShown);
    ~LayerSelectedNavPoint() override;

    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    void clear() override;
    /// Takes the selected point; only while the layer is shown.
    void reloadData() override;
    void onMoveStart() override;
    void onMapMoved() override;
    /// While shown, any click clears and hides the selection and is taken.
    bool hitTest(double x, double y) override;
    void setZoom(double zoom) override;
    void setVisible(bool visible) override;
    /// Lets the declutter index move the label again; kept only while shown.
    void setRelabel(bool relabel);

    bool isAirport() const { return mIsAirport; }
    const std::string& getFocusImage() const { return mFocusImage; }
    const std::string& getPointImage() const { return mPointImage; }
    const Label& getLabel() const { return mLabel; }
    const Zava::MetarSymbol& getAirportSymbol() const { return mAirportSymbol; }
    const Zava::Symbol& getFocusSymbol() const { return mFocusSymbol; }
    const std::vector<std::pair<double, double>>& getLabelOffsets() const { return mLabelOffsets; }
    /// What the last draw showed: the focus symbol, and the airport symbol with it for an airport.
    bool drewSelection() const { return mDrewSelection; }

private:
    void placeSymbols(bool withLabel);
    void setImages(NavPointType type);
    DeclutterClient makeClient();

    DeclutterIndex& mIndex;
    GetSelectedPoint mGetSelectedPoint;
    OnSelectionShown mOnSelectionShown;
    AirportWeatherShown mAirportWeatherShown;
    Label mLabel;
    Zava::MetarSymbol mAirportSymbol;
    Zava::Symbol mFocusSymbol;
    Zava::Symbol mPointSymbol;
    std::string mFocusImage;
    std::string mPointImage;
    bool mIsAirport = false;
    bool mRelabel = false;
    bool mDrewSelection = false;
    std::vector<std::pair<double, double>> mItemPositions;
    std::vector<int> mVisibleItems;
    std::vector<int> mLabelledItems;
    std::vector<std::pair<double, double>> mLabelOffsets;
};
