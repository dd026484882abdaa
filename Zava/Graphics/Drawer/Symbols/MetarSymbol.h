#pragma once

#include "Zava/Graphics/Drawer/Bounds.h"
#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/Symbol.h"
#include "Zava/Graphics/Drawer/Symbols/MetarSymbolRecords.h"
#include "Zava/Graphics/Drawer/Symbols/WindBarb.h"

#include <cstdint>
#include <map>
#include <string>

class BitmapFont;

namespace Zava {

/// An airport's current weather on the map: a station circle showing the cloud
/// cover tinted by the flight condition, a cropped wind barb standing on it and
/// an optional "SPECIAL" or "PARTIAL" label, with a cached screen box.
class MetarSymbol {
public:
    MetarSymbol();
    virtual ~MetarSymbol() = default;
    MetarSymbol(const MetarSymbol&) = default;
    MetarSymbol& operator=(const MetarSymbol&) = default;

    void reset();
    void setData(int condition, int cover, double speed, double direction, bool special);
    void setFromAirportInfo(const AirportWeatherFields& info);
    static bool isKnownMetarInfo(const MetarFields& info);
    void setFromMetarInfo(const MetarFields& info);
    void resetNoData();
    void setPosition(double x, double y);
    std::pair<double, double> getPosition() const { return {positionX, positionY}; }
    Bounds getBounds();
    bool contains(double x, double y);
    bool isPartial() const { return partial; }
    bool isSpecial() const { return special; }
    /// Only a special report's label moves; true when it did.
    bool setLabelBelow(bool below);
    void draw(bool withLabel);

    bool hasWindShown() const { return hasWind; }
    double getWindSpeed() const { return windSpeed; }
    double getWindDirection() const { return windDirection; }
    int getCondition() const { return condition; }
    int getCover() const { return cover; }
    const std::string& getLabel() const { return label; }
    std::pair<double, double> getLabelPosition() const { return {labelX, labelY}; }
    const Color& getConditionColour() const { return conditionColour; }
    const Symbol& getCircle() const { return circle; }
    const WindBarb& getBarb() const { return barb; }
    BitmapFont* getLabelFont() const;

    /// Forgets the label font, for fonts that are released; the next symbol fetches it again.
    static void resetLabelFont();
    static const std::map<std::string, std::int32_t>& coverTable();
    static const std::map<std::string, std::int32_t>& conditionTable();
    static std::string circleImage(int cover);

private:
    void computeBounds();
    Matrix4 barbRotation(const Matrix4& base) const;

    Symbol circle;
    WindBarb barb;
    Bounds bounds;
    double positionX = 0.0;
    double positionY = 0.0;
    std::int32_t condition = 3;
    std::int32_t cover = 5;
    double windSpeed = -1.0;
    double windDirection = -1.0;
    double labelX = 0.0;
    double labelY = 0.0;
    std::string label;
    bool boundsStale = true;
    bool hasWind = false;
    bool special = false;
    bool partial = false;
    bool labelBelow = true;
    double barbInset = 1.0;
    Color conditionColour{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace Zava
