#pragma once

#include "weather/convective/DisjSets.h"

#include <functional>
#include <limits>
#include <map>
#include <utility>
#include <vector>

/// The 8-connected groups of the cells of one plane that satisfy a predicate, found in one
/// raster scan. Row 0 is the first row of the plane.
template <typename T>
class Clusters {
public:
    struct Cluster {
        std::vector<std::pair<int, int>> cells;  // (column, row)
        int count = 0;
        double meanColumn = 0.0;
        double meanRow = 0.0;
    };

    Clusters(const T* samples, int width, int height, std::function<bool(T)> predicate)
        : mSamples(samples), mWidth(width), mHeight(height), mPredicate(std::move(predicate)) {
        // Cell indexes are ints: a plane they cannot number gives no clusters.
        if (mSamples == nullptr || mWidth <= 0 || mHeight <= 0 ||
            static_cast<long long>(mWidth) * mHeight > std::numeric_limits<int>::max()) {
            return;
        }
        for (int row = 0; row < mHeight; ++row) {
            for (int column = 0; column < mWidth; ++column) {
                if (hit(column, row)) {
                    mSets.makeSet(row * mWidth + column);
                }
            }
        }
        // The neighbours already scanned: west, north-west, north, north-east.
        static constexpr int kNeighbours[4][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        for (int row = 0; row < mHeight; ++row) {
            for (int column = 0; column < mWidth; ++column) {
                if (!hit(column, row)) {
                    continue;
                }
                for (const auto& step : kNeighbours) {
                    const int c = column + step[0];
                    const int r = row + step[1];
                    if (c >= 0 && c < mWidth && r >= 0 && hit(c, r)) {
                        mSets.unite(row * mWidth + column, r * mWidth + c);
                    }
                }
            }
        }
        for (int cell = 0; cell < mWidth * mHeight; ++cell) {
            if (mSets.contains(cell)) {
                Cluster& cluster = mResult[mSets.find(cell)];
                cluster.cells.emplace_back(cell % mWidth, cell / mWidth);
            }
        }
        for (auto& [root, cluster] : mResult) {
            double columns = 0.0;
            double rows = 0.0;
            for (const auto& [column, row] : cluster.cells) {
                columns += column;
                rows += row;
            }
            cluster.count = static_cast<int>(cluster.cells.size());
            cluster.meanColumn = columns / cluster.count;
            cluster.meanRow = rows / cluster.count;
        }
    }

    /// Clusters keyed by the cell index of their root, in ascending order.
    const std::map<int, Cluster>& result() const { return mResult; }

private:
    bool hit(int column, int row) const { return mPredicate(mSamples[row * mWidth + column]); }

    const T* mSamples;
    int mWidth;
    int mHeight;
    std::function<bool(T)> mPredicate;
    DisjSets mSets;
    std::map<int, Cluster> mResult;
};
