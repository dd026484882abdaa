#pragma once

#include "weather/products/Grid2D.h"

#include <array>

/// The radar composite over the four regional networks (US, Europe, Australia, Japan).
/// Each network keeps its own resolved frame time so that every part of the world shows
/// the newest suitable frame of the network covering it.
class CRadar_01 final : public CGrid2D<unsigned char> {
public:
    static constexpr int kRadarCount = 4;
    static constexpr const char* kObserverName = "ALL_RDRs";

    explicit CRadar_01(Zava::IWxDescriptorManager* descriptorManager);
    ~CRadar_01() override;

    std::int32_t getProductId() const override { return 0; }
    bool hasTileData(int column, int row, std::int64_t referenceTime, std::int64_t frameTime) override;
    std::string getTileText(int column, int row) const override;
    void setTime(std::int64_t time) override;
    std::int64_t getIssueTime(std::int64_t referenceTime, std::int64_t frameTime) override;
    std::int64_t getCurrentIssueTime() override;
    void addObserver(const Zava::CallbackBinding& binding) override;
    void notifyObservers() override;
    std::int64_t resolveTime() override;
    bool hasTimeNear(std::int64_t time, std::int64_t backward, std::int64_t forward) override;
    /// The resolved time of the tile's network when a frame holds the tile there, else the tile's own nearest
    /// frame around it.
    std::int64_t currentTileTime(int column, int row) override;
    Zava::BaseTileData* findTileData(const std::string& name, std::int64_t referenceTime, std::int64_t frameTime,
                                     int column, int row) override;
    Zava::BaseTileData* findTileDataAt(const std::string& name, std::int64_t referenceTime,
                                       std::int64_t frameTime, double latitude, double longitude) override;

    std::int64_t getRadarIssueTime(int radar, std::int64_t referenceTime, std::int64_t frameTime);
    std::int64_t getCurrentRadarIssueTime(int radar);
    void addRadarObserver(int radar, const Zava::CallbackBinding& binding);
    void notifyRadarObservers(int radar);

    std::int64_t findNearestRadarTime(int radar, std::int64_t time, std::int64_t backward, std::int64_t forward);
    /// The first network whose list covers the tile; the US when none does.
    int radarForTile(int column, int row) const;
    int radarForPosition(double latitude, double longitude) const;
    void setTimeWindow(std::int64_t time, std::int64_t backward, std::int64_t forward);

    const std::string& radarName(int radar) const;
    std::int64_t getRadarResolvedTime(int radar) const;

private:
    static bool isRadar(int radar) { return radar >= 0 && radar < kRadarCount; }
    /// Whether a frame of any network valid at the time holds the tile.
    bool anyNetworkHolds(int column, int row, std::int64_t time);
    template <int Radar>
    static void onRegionalData(void* context);
    void onRadarData(int radar);

    std::array<std::string, kRadarCount> mRadarNames;
    std::array<WPDSource::Type, kRadarCount> mRadarSources{};
    std::array<std::atomic<std::int64_t>, kRadarCount> mRadarTimes;
};
