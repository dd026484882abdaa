#pragma once

#include "flightplan/geodesy/LatLon.h"
#include "weather/products/BasicData.h"
#include "weather/records/TextureDataInfo.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Zava {
class BaseTileData;
}

/// A 2-D gridded product: picks the frame shown for the selected time within its
/// tolerances and answers per tile, per position and along a route.
template <typename T>
class CGrid2D : public CBasicData {
public:
    /// Distance between the probe times of the frame search.
    static constexpr std::int64_t kProbeStep = 300;

    CGrid2D(Zava::IWxDescriptorManager* descriptorManager, WPDSource::Type sourceType);
    ~CGrid2D() override;

    bool hasTileData(int column, int row, std::int64_t referenceTime, std::int64_t frameTime) override;
    bool hasCurrentTileData(int column, int row) override;
    void setTime(std::int64_t time) override;
    std::int64_t getIssueTime(std::int64_t referenceTime, std::int64_t frameTime) override;
    std::int64_t getCurrentIssueTime() override;
    std::int64_t resolveTime() override;

    virtual bool hasTimeNear(std::int64_t time, std::int64_t backward, std::int64_t forward);
    virtual bool getTextureData(int column, int row, TextureDataInfo<T>& info, std::int64_t referenceTime,
                                std::int64_t frameTime);
    virtual bool getCurrentTextureData(int column, int row, TextureDataInfo<T>& info);
    /// One sample of plane 0 per point (0 where there is none); false for fewer than two
    /// points or when the store cannot be locked.
    virtual bool sampleAlong(const std::vector<LatLon>& points, std::vector<T>& values, std::int64_t referenceTime,
                             std::int64_t frameTime);
    virtual bool sampleAlongCurrent(const std::vector<LatLon>& points, std::vector<T>& values);
    virtual bool getValueAt(float latitude, float longitude, T* out, std::int64_t referenceTime,
                            std::int64_t frameTime);
    virtual bool getCurrentValueAt(float latitude, float longitude, T* out);
    virtual Zava::BaseTileData* findTileData(const std::string& name, std::int64_t referenceTime,
                                             std::int64_t frameTime, int column, int row);
    virtual Zava::BaseTileData* findTileDataAt(const std::string& name, std::int64_t referenceTime,
                                               std::int64_t frameTime, double latitude, double longitude);

    /// The probe time of the tile's own nearest frame around the selected time within the tolerances; 0 when
    /// it has none. A tile without a frame at the resolved time is shown at this time.
    std::int64_t nearestTileTime(int column, int row);
    /// The time the tile is shown at: the resolved time when a frame of it holds the tile, else the tile's own
    /// nearest; 0 when it has none. The map, the legend and the profile all read the tile at this time.
    virtual std::int64_t currentTileTime(int column, int row);
    /// The probe time (not the issue time) of the nearest frame; 0 when there is none.
    std::int64_t findNearestTime(std::int64_t time, std::int64_t backward, std::int64_t forward);
    void setTimeWindow(std::int64_t time, std::int64_t backward, std::int64_t forward);

    /// Products told about the tiles this product loads: the descriptor-file observer gets
    /// each tile's descriptor file, the tile-load observer each loaded tile file.
    void setObservers(CBasicData* descriptorObserver, CBasicData* loadObserver);
    CBasicData* getDescriptorObserver() const { return mDescriptorObserver; }
    CBasicData* getLoadObserver() const { return mLoadObserver; }
    std::int64_t getResolvedTime() const { return mResolvedTime.load(); }
    std::int64_t getBackwardTolerance() const { return mBackward; }
    std::int64_t getForwardTolerance() const { return mForward; }

protected:
    /// The probes of findNearestTime after the exact time failed; issueAt answers one probe.
    template <typename IssueAt>
    static std::int64_t searchNearest(std::int64_t time, std::int64_t backward, std::int64_t forward,
                                      IssueAt issueAt);
    static T sampleOf(Zava::BaseTileData* tile, double latitude, double longitude);
    /// Reference time and frame time of a query.
    using Times = std::pair<std::int64_t, std::int64_t>;
    /// One sample per point, each from its own tile's newest frame at the times timeOf(column, row) gives
    /// (frame time 0: no sample).
    template <typename TimeOf>
    bool sampleEachTile(const std::vector<LatLon>& points, std::vector<T>& values, TimeOf timeOf);

    // Set on the GUI thread, read by the data-arrival callbacks on the storing thread.
    std::atomic<std::int64_t> mBackward{0};
    std::atomic<std::int64_t> mForward{0};
    std::atomic<std::int64_t> mResolvedTime;
    CBasicData* mDescriptorObserver = nullptr;
    CBasicData* mLoadObserver = nullptr;
};

template <typename T>
template <typename IssueAt>
std::int64_t CGrid2D<T>::searchNearest(std::int64_t t, std::int64_t backward, std::int64_t forward,
                                       IssueAt issueAt) {
    const auto within = [](std::int64_t a, std::int64_t b, std::int64_t limit) {
        const std::int64_t difference = a - b;
        return (difference < 0 ? -difference : difference) <= limit;
    };
    std::int64_t forwardCandidate = 0;
    if (forward >= 0) {
        for (std::int64_t step = 0; step <= forward; step += kProbeStep) {
            const std::int64_t issue = issueAt(t + step);
            if (issue != 0 && within(t, issue, forward)) {
                forwardCandidate = t + step;
                break;
            }
        }
    }
    if (backward >= 0) {
        for (std::int64_t step = 0; step <= backward; step += kProbeStep) {
            const std::int64_t issue = issueAt(t - step);
            if (issue != 0 && within(t, issue, backward)) {
                return t - step;
            }
        }
    }
    return forwardCandidate;
}

extern template class CGrid2D<unsigned char>;
