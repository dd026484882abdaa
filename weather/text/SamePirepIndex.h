#pragma once

#include "weather/text/TextProductInfo.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

/// The PIREPs of one report time, searched for one that repeats a given report: the same
/// caption, value, symbols and text, at a position within kSamePositionDeg on both axes. A
/// search costs about the same however many reports there are and however they crowd, so that
/// a merge that asks once for every report of a file grows with the file, not with its square.
///
/// Positions must be as the decoder gives them (within 180 degrees); one that is not finite
/// repeats nothing, as it is near nothing.
class SamePirepIndex {
public:
    static constexpr double kSamePositionDeg = 0.0001;

    /// Whether two reports are the same report; only the first position counts.
    static bool samePirep(const TextProductInfo& a, const TextProductInfo& b);

    /// Indexes the reports stored before, any number, near each other or not. They must
    /// outlive the index.
    explicit SamePirepIndex(const std::vector<const TextProductInfo*>& stored);

    /// Whether a report indexed repeats this one.
    bool containsSame(const TextProductInfo& report) const;
    /// Indexes a report for which containsSame was false; it must outlive the index.
    void add(const TextProductInfo& report);

private:
    /// Reports with equal texts in one square of the grid, or all those without a position.
    struct Key {
        /// Holds the texts compared; any report of the square will do.
        const TextProductInfo* report;
        std::size_t textHash;
        bool positioned;
        /// The square's row and column, as whole numbers.
        double row;
        double column;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct KeyEqual {
        bool operator()(const Key& a, const Key& b) const;
    };
    /// The lowest and highest longitude of the stored positions up to one (in latitude order)
    /// and from it on.
    struct Extremes {
        double lowestUpTo;
        double highestUpTo;
        double lowestFrom;
        double highestFrom;
    };
    /// The positions of one square. Those stored before are sorted by latitude, with their
    /// extremes of longitude where they are too many to look at each; those added later are
    /// few, as no two of them are near each other.
    struct Square {
        std::vector<LatLon> byLatitude;
        std::vector<Extremes> extremes;
        std::vector<LatLon> added;

        void sortStored();
        bool holdsNear(const LatLon& position) const;
    };

    static Key keyOf(const TextProductInfo& report, std::size_t textHash, double row, double column);
    static std::size_t textHashOf(const TextProductInfo& report);

    std::unordered_map<Key, Square, KeyHash, KeyEqual> mSquares;
};
