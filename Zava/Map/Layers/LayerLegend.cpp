/*
 * Turns a click on the map into a set of weather values for the legend. The constructor lays out a
 * fixed pattern of pixel offsets; hitTest converts the click to a position, copies the enabled
 * state last fetched by reloadData and replaces the entries of the products it can sample. Radar
 * goes through sampleRadar with its own coverage rules, the others through sampleFirst, and both
 * read through mReadValue, which is readProductValue unless replaced. The result goes to
 * mOnSample, while mEnabled itself is left untouched by clicks.
 */
#include "Zava/Map/Layers/LayerLegend.h"

#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/MapManager.h"
#include "framework/logger/Logger.h"
#include "weather/data/IWxDataManager.h"
#include "weather/products/BasicData.h"
#include "weather/products/Grid2D.h"
#include "weather/products/Grid3D.h"
#include "weather/products/Grid3DFletch.h"
#include "Zava/Map/ProductFlags.h"

#include <array>
#include <cmath>

namespace {

constexpr std::uint8_t OUTSIDE_RADAR_COVERAGE = 63;
constexpr int RING_POINTS = 18;

/// The coverage tile holding the position, if any.
bool coverageTileAt(double latitude, double longitude, int& column, int& row) {
    for (int c = 0; c < CoverageTileGrid::COLUMNS; ++c) {
        for (int r = 0; r < CoverageTileGrid::ROWS; ++r) {
            const LatLonBox box = coverageTileBox(c, r);
            double west = box.west;
            // The longitude is raised by full turns until it is not west of the tile, so tiles
            // across 180 degrees work: with west 170 and east 190, -175 becomes 185 and lies
            // inside.
            double lon = longitude;
            while (lon < west) {
                lon += 360.0;
            }
            // South and west edges count as inside, north and east edges do not, so two adjoining
            // tiles never both claim their shared edge.
            if (latitude >= box.south && latitude < box.north && lon - west < box.east - box.west) {
                column = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

// The result is also false when the product is not a grid of T, which lets the caller try the next
// cell type.
template <typename T>
bool levelValue(CBasicData* product, double latitude, double longitude, int level, std::uint8_t& value) {
    auto* grid = dynamic_cast<CGrid3D<T>*>(product);
    T read{};
    if (grid == nullptr || !grid->getLevelValueAt(static_cast<float>(latitude), static_cast<float>(longitude),
                                                  level, &read)) {
        return false;
    }
    value = static_cast<std::uint8_t>(read);
    return true;
}

// False only when the product is not of type Fletch. Levels without wind give 0 and true, so calm
// air is a valid reading and not a failed one.
template <typename Fletch>
bool windValue(CBasicData* product, double latitude, double longitude, int level, std::uint8_t& value) {
    auto* winds = dynamic_cast<Fletch*>(product);
    if (winds == nullptr) {
        return false;
    }
    std::vector<WindSample> samples;
    winds->windsAtLevels(latitude, longitude, {level}, samples);
    for (const WindSample& sample : samples) {
        if (static_cast<std::uint8_t>(sample.speed) != 0) {
            value = static_cast<std::uint8_t>(sample.speed);
            return true;
        }
    }
    value = 0;
    return true;
}

}  // namespace

LayerLegend::LayerLegend(std::string name, IWxDataManager* products, GetEnabledProducts getEnabledProducts,
                         OnSample onSample)
    : Layer(std::move(name)),
      mGetEnabledProducts(std::move(getEnabledProducts)),
      mOnSample(std::move(onSample)),
      mProducts(products),
      mReadValue([products](int product, double latitude, double longitude, int level, std::uint8_t& value) {
          return readProductValue(products, product, latitude, longitude, level, value);
      }) {
    // At a scale ratio of 1 the base is 20 pixels and the rings have radii 5, 6.67, 10 and 20.
    // With 18 points each, 20 degrees apart, and the centre, the pattern has 73 points. The order
    // matters: sampleFirst and sampleRadar stop at the first hit, so the inner rings must come
    // first.
    const int base = static_cast<int>(std::floor(getScaleRatio() * 20.0 + 0.5));
    mPattern.emplace_back(0, 0);
    for (const int divisor : {4, 3, 2, 1}) {
        const double radius = static_cast<double>(base) / divisor;
        ZUZ_LOG(zuz::LOG_VER1, zuz::moduleId("DRAW"), "LayerLegend sample radius: " << radius);
        for (int i = 0; i < RING_POINTS; ++i) {
            const double angle = i * 20.0 * M_PI / 180.0;
            mPattern.emplace_back(static_cast<int>(std::floor(std::sin(angle) * radius + 0.5)),
                                  static_cast<int>(std::floor(std::cos(angle) * radius + 0.5)));
        }
    }
}

bool LayerLegend::readProductValue(IWxDataManager* products, int product, double latitude, double longitude,
                                   int level, std::uint8_t& value) {
    // A point beyond a pole has no tile; it must never be turned into one.
    if (products == nullptr || !std::isfinite(latitude) || latitude <= -90.0 || latitude >= 90.0) {
        return false;
    }
    // Folds the longitude into -180 to 180: 190 becomes -170.
    longitude = std::remainder(longitude, 360.0);
    CBasicData* data = products->GetWxProduct(product);
    switch (product) {
    case PRODUCT_TURBULENCE:
    case PRODUCT_ICING:
        // The cell type is known only at run time, so the byte grid is tried first and the short
        // one when that gives no value.
        return levelValue<unsigned char>(data, latitude, longitude, level, value) ||
               levelValue<short>(data, latitude, longitude, level, value);
    case PRODUCT_WINDS:
        return windValue<CGrid3DFletch<unsigned char, signed char>>(data, latitude, longitude, level, value) ||
               windValue<CGrid3DFletch<short, short>>(data, latitude, longitude, level, value);
    default: {
        auto* grid = dynamic_cast<CGrid2D<unsigned char>*>(data);
        unsigned char read = 0;
        if (grid == nullptr ||
            !grid->getCurrentValueAt(static_cast<float>(latitude), static_cast<float>(longitude), &read)) {
            return false;
        }
        value = read;
        return true;
    }
    }
}

void LayerLegend::reloadData() {
    markChanged();
    if (mGetEnabledProducts) {
        mGetEnabledProducts(mEnabled);
    }
}

bool LayerLegend::knows(int product) const {
    return mProducts != nullptr && mProducts->GetWxProduct(product) != nullptr;
}

bool LayerLegend::sampleFirst(int product, const LatLon& centre, double degreesPerPixel, int level,
                              std::uint8_t& value) const {
    for (const auto& [north, east] : mPattern) {
        std::uint8_t read = 0;
        if (mReadValue(product, centre.latitude + north * degreesPerPixel, centre.longitude + east * degreesPerPixel,
                       level, read) &&
            read != 0) {
            value = read;
            return true;
        }
    }
    return false;
}

// hitTest clears the flag and the value first, so a return without writing leaves radar off.
// Coverage is decided once, for the clicked point, and holds for the whole pattern.
void LayerLegend::sampleRadar(const LatLon& centre, double degreesPerPixel, EnabledProducts& result) const {
    int column = 0;
    int row = 0;
    const bool covered = coverageTileAt(centre.latitude, centre.longitude, column, row) &&
                         isRadarCoverageTile(column, row);
    bool& flag = result.enabled[EnabledProducts::RADAR];
    std::uint8_t& value = result.values[EnabledProducts::RADAR];
    for (const auto& [north, east] : mPattern) {
        std::uint8_t read = 0;
        const bool ok = mReadValue(PRODUCT_RADAR, centre.latitude + north * degreesPerPixel,
                                   centre.longitude + east * degreesPerPixel, 0, read);
        if (!covered) {
            // Outside the radar networks only the first point counts; no echo there reads as "no coverage".
            value = ok && read >= 1 && read <= 3 ? read : OUTSIDE_RADAR_COVERAGE;
            flag = true;
            return;
        }
        // Inside coverage a failed read ends the search, unlike in sampleFirst, and leaves the
        // entry off.
        if (!ok) {
            return;
        }
        if (read != 0) {
            value = read > 3 ? OUTSIDE_RADAR_COVERAGE : read;
            flag = true;
            return;
        }
    }
}

bool LayerLegend::hitTest(double x, double y) {
    if (!isVisible()) {
        return false;
    }
    LatLon centre;
    MapManager::screenToLatLon(x, y, centre.latitude, centre.longitude);
    const double degreesPerPixel = MapManager::getDegreesPerPixel();
    EnabledProducts result = mEnabled;
    // These entries are not sampled here and start out off; the callback gets the result by
    // non-const reference and can still change them.
    for (const auto entry :
         {EnabledProducts::CONRAD_RADAR, EnabledProducts::CONRAD_ICON, EnabledProducts::CONRAD_TURB}) {
        result.enabled[entry] = false;
        result.values[entry] = 0;
    }
    result.extra = {};
    // Integer division: settings 350 and 355 both give level 35.
    const int level = getIntSetting() / 10;

    if (result.enabled[EnabledProducts::RADAR] && knows(PRODUCT_RADAR)) {
        result.enabled[EnabledProducts::RADAR] = false;
        result.values[EnabledProducts::RADAR] = 0;
        sampleRadar(centre, degreesPerPixel, result);
    }
    struct Sampled {
        EnabledProducts::Entry entry;
        int product;
    };
    static constexpr std::array<Sampled, 6> OTHERS = {{{EnabledProducts::SATELLITE, PRODUCT_SATELLITE},
                                                       {EnabledProducts::CB_TOPS, PRODUCT_CB_TOPS},
                                                       {EnabledProducts::LIGHTNING, PRODUCT_LIGHTNING},
                                                       {EnabledProducts::CA_TURB, PRODUCT_TURBULENCE},
                                                       {EnabledProducts::ICING, PRODUCT_ICING},
                                                       {EnabledProducts::WIND, PRODUCT_WINDS}}};
    for (const Sampled& sampled : OTHERS) {
        // A product that is on but that the manager does not have is skipped and keeps its flag
        // and value from mEnabled; one that is sampled without a hit ends up off.
        if (!result.enabled[sampled.entry] || !knows(sampled.product)) {
            continue;
        }
        result.enabled[sampled.entry] = false;
        result.values[sampled.entry] = 0;
        std::uint8_t value = 0;
        if (sampleFirst(sampled.product, centre, degreesPerPixel, level, value)) {
            result.enabled[sampled.entry] = true;
            result.values[sampled.entry] = value;
        }
    }
    if (mOnSample) {
        mOnSample(centre, result);
    }
    // A visible layer takes the click even if nothing was found.
    return true;
}
