#include "weather/text/SamePirepIndex.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr double kTolerance = SamePirepIndex::kSamePositionDeg;
// Squares half as wide again as the tolerance. A position near another then lies in the same
// square or the next one on either axis; and in one square, the positions within the tolerance
// of a given one on an axis are never a stretch in the middle of the square's order on that
// axis, but always one of its ends, as the square is narrower than the band they lie in.
constexpr double kSquareDeg = 1.5 * kTolerance;
/// Further than a position within the tolerance can be, its difference rounded as it is.
constexpr double kReachDeg = 1.0001 * kTolerance;
/// Up to this many positions stored in a square are each looked at; more are searched.
constexpr std::size_t kLookedAtEach = 8;

bool nearValue(double a, double b) { return std::fabs(a - b) <= kTolerance; }

std::size_t combined(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

bool sameText(const TextProductInfo& a, const TextProductInfo& b) {
    return a.caption == b.caption && a.value == b.value && a.symbolIds == b.symbolIds && a.body == b.body;
}

/// The square's row or column; adding 0 makes a negative zero the zero that hashes alike.
double squareOf(double degrees) { return std::floor(degrees / kSquareDeg) + 0.0; }

}  // namespace

bool SamePirepIndex::samePirep(const TextProductInfo& a, const TextProductInfo& b) {
    if (a.points.empty() != b.points.empty()) {
        return false;
    }
    if (!a.points.empty() && !a.points.front().isNear(b.points.front(), kSamePositionDeg)) {
        return false;
    }
    return sameText(a, b);
}

std::size_t SamePirepIndex::KeyHash::operator()(const Key& key) const {
    std::size_t hash = combined(key.textHash, key.positioned ? 1 : 0);
    hash = combined(hash, std::hash<double>{}(key.row));
    return combined(hash, std::hash<double>{}(key.column));
}

bool SamePirepIndex::KeyEqual::operator()(const Key& a, const Key& b) const {
    return a.textHash == b.textHash && a.positioned == b.positioned && a.row == b.row && a.column == b.column &&
           sameText(*a.report, *b.report);
}

std::size_t SamePirepIndex::textHashOf(const TextProductInfo& report) {
    std::size_t hash = combined(std::hash<std::string>{}(report.caption), std::hash<std::string>{}(report.body));
    hash = combined(hash, std::hash<std::int32_t>{}(report.value));
    for (const std::int32_t symbol : report.symbolIds) {
        hash = combined(hash, std::hash<std::int32_t>{}(symbol));
    }
    return hash;
}

SamePirepIndex::Key SamePirepIndex::keyOf(const TextProductInfo& report, std::size_t textHash, double row,
                                          double column) {
    return Key{&report, textHash, !report.points.empty(), row, column};
}

SamePirepIndex::SamePirepIndex(const std::vector<const TextProductInfo*>& stored) {
    mSquares.reserve(stored.size());
    for (const TextProductInfo* report : stored) {
        const std::size_t textHash = textHashOf(*report);
        if (report->points.empty()) {
            mSquares.try_emplace(keyOf(*report, textHash, 0.0, 0.0));
            continue;
        }
        const LatLon& position = report->points.front();
        if (std::isfinite(position.latitude) && std::isfinite(position.longitude)) {
            const Key key = keyOf(*report, textHash, squareOf(position.latitude), squareOf(position.longitude));
            mSquares[key].byLatitude.push_back(position);
        }
    }
    for (auto& [key, square] : mSquares) {
        square.sortStored();
    }
}

bool SamePirepIndex::containsSame(const TextProductInfo& report) const {
    const std::size_t textHash = textHashOf(report);
    if (report.points.empty()) {
        return mSquares.contains(keyOf(report, textHash, 0.0, 0.0));
    }
    const LatLon& position = report.points.front();
    if (!std::isfinite(position.latitude) || !std::isfinite(position.longitude)) {
        return false;
    }
    const auto holdsNear = [&](double row, double column) {
        const auto found = mSquares.find(keyOf(report, textHash, row, column));
        return found != mSquares.end() && found->second.holdsNear(position);
    };
    // Its own square first: a report read again finds itself there.
    const double row = squareOf(position.latitude);
    const double column = squareOf(position.longitude);
    if (holdsNear(row, column)) {
        return true;
    }
    // Of the squares next to it, those the tolerance reaches into.
    const double lowestRow = squareOf(position.latitude - kReachDeg);
    const double highestRow = squareOf(position.latitude + kReachDeg);
    const double lowestColumn = squareOf(position.longitude - kReachDeg);
    const double highestColumn = squareOf(position.longitude + kReachDeg);
    for (const double nextRow : {row - 1, row, row + 1}) {
        for (const double nextColumn : {column - 1, column, column + 1}) {
            const bool reached = nextRow >= lowestRow && nextRow <= highestRow && nextColumn >= lowestColumn &&
                                 nextColumn <= highestColumn;
            if (reached && (nextRow != row || nextColumn != column) && holdsNear(nextRow, nextColumn)) {
                return true;
            }
        }
    }
    return false;
}

void SamePirepIndex::add(const TextProductInfo& report) {
    const std::size_t textHash = textHashOf(report);
    if (report.points.empty()) {
        mSquares.try_emplace(keyOf(report, textHash, 0.0, 0.0));
        return;
    }
    const LatLon& position = report.points.front();
    if (std::isfinite(position.latitude) && std::isfinite(position.longitude)) {
        mSquares[keyOf(report, textHash, squareOf(position.latitude), squareOf(position.longitude))].added.push_back(
            position);
    }
}

void SamePirepIndex::Square::sortStored() {
    std::sort(byLatitude.begin(), byLatitude.end(),
              [](const LatLon& a, const LatLon& b) { return a.latitude < b.latitude; });
    const std::size_t count = byLatitude.size();
    if (count <= kLookedAtEach) {
        return;
    }
    extremes.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double longitude = byLatitude[i].longitude;
        extremes[i].lowestUpTo = i == 0 ? longitude : std::min(extremes[i - 1].lowestUpTo, longitude);
        extremes[i].highestUpTo = i == 0 ? longitude : std::max(extremes[i - 1].highestUpTo, longitude);
    }
    for (std::size_t i = count; i-- > 0;) {
        const double longitude = byLatitude[i].longitude;
        extremes[i].lowestFrom = i + 1 == count ? longitude : std::min(extremes[i + 1].lowestFrom, longitude);
        extremes[i].highestFrom = i + 1 == count ? longitude : std::max(extremes[i + 1].highestFrom, longitude);
    }
}

bool SamePirepIndex::Square::holdsNear(const LatLon& position) const {
    const auto nearby = [&position](const LatLon& other) { return other.isNear(position, kTolerance); };
    if (std::any_of(added.begin(), added.end(), nearby)) {
        return true;
    }
    if (extremes.empty()) {
        return std::any_of(byLatitude.begin(), byLatitude.end(), nearby);
    }
    // A larger latitude never gives a smaller difference, rounded as it is: the latitudes within
    // the tolerance are one run of the sorted ones.
    const auto first = std::partition_point(byLatitude.begin(), byLatitude.end(), [&](const LatLon& other) {
        return other.latitude - position.latitude < -kTolerance;
    });
    const auto last = std::partition_point(first, byLatitude.end(), [&](const LatLon& other) {
        return other.latitude - position.latitude <= kTolerance;
    });
    if (first == last) {
        return false;
    }
    const auto from = static_cast<std::size_t>(first - byLatitude.begin());
    const auto to = static_cast<std::size_t>(last - byLatitude.begin());
    // The run's longitudes lie closer together than the band of the tolerance is wide: when
    // any of them lies within it, the lowest or the highest does.
    if (from == 0) {
        return nearValue(extremes[to - 1].lowestUpTo, position.longitude) ||
               nearValue(extremes[to - 1].highestUpTo, position.longitude);
    }
    if (to == byLatitude.size()) {
        return nearValue(extremes[from].lowestFrom, position.longitude) ||
               nearValue(extremes[from].highestFrom, position.longitude);
    }
    // A run inside the order is not possible for positions within 180 degrees; one further
    // away, where a square holds fewer distinct values, is still answered exactly.
    return std::any_of(first, last, nearby);
}
