#pragma once

#include "weather/convective/ConRadIcon.h"
#include "weather/products/Grid2D.h"
#include "weather/records/TextureDataInfo.h"
#include "weather/text/TextProductInfo.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class RadarArpts;

/// The "Cb Hazards" product the map sees: routes every query to its three parts (radar
/// patches, hazard icons, observed flights), which the weather data manager owns, and
/// merges their change notifications. A layer may listen to the whole product or one part.
class ConRad final : public CBasicData {
public:
    enum Part : std::size_t { kRadarPart = 0, kIconPart = 1, kFlightPart = 2 };
    static constexpr const char* kAllObserverName = "ALL_CONRADs";

    ConRad(Zava::IWxDescriptorManager* descriptorManager, CGrid2D<unsigned char>* radar,
           ConRadIcon<unsigned char>* icons, RadarArpts* flights);
    ~ConRad() override;

    bool hasTileData(int column, int row, std::int64_t referenceTime, std::int64_t frameTime) override;
    bool hasCurrentTileData(int column, int row) override;
    bool isTileCovered(int column, int row) const override;
    void setTime(std::int64_t time) override;
    bool hasIssueAt(std::int64_t time) override;
    std::int64_t getIssueTime(std::int64_t referenceTime, std::int64_t frameTime) override;
    std::int64_t getCurrentIssueTime() override;
    void addObserver(const Zava::CallbackBinding& binding) override;
    void notifyObservers() override;
    std::int64_t resolveTime() override;

    /// Registers under the part's name; a part index above 2 is ignored.
    void addPartObserver(std::size_t part, const Zava::CallbackBinding& binding);
    void notifyPartObservers(std::size_t part);

    bool getRadarTexture(int column, int row, TextureDataInfoUni& info);
    bool getHazardTexture(int column, int row, TextureDataInfoUni& info);
    void getRecentFlights(std::vector<TextProductInfo>& records);
    void getIcons(std::vector<TextProductInfo>& records);

private:
    static void onRadarChanged(void* context);
    static void onIconsChanged(void* context);
    static void onFlightsChanged(void* context);
    void partChanged(std::size_t part);

    CGrid2D<unsigned char>* mRadar;
    ConRadIcon<unsigned char>* mIcons;
    RadarArpts* mFlights;
    static constexpr std::array<const char*, 3> kPartNames{"CONRAD_RDR", "CONRAD_ICON", "CONRAD_FLIGHT"};
};
