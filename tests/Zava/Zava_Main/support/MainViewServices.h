#pragma once

#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/ZavaViewMainParam.h"
#include "navdata/airac/IAiracDataManager.h"
#include "services/briefing/PreflightBriefingManager.h"
#include "tests/Zava/Map/support/FakeWeather.h"
#include "tests/Zava/Zava_Main/support/FakeWxDownloader.h"
#include "tests/services/dispatcher/DispatcherFakes.h"
#include "weather/convective/CAircraftState.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace kivtest {

/// Navigation data that knows no point and records the kinds each text search asked for.
class SearchRecordingAirac final : public nav::IAiracDataManager {
public:
    bool findNavPoint(const std::string&, nav::NavPointInfo&, const std::vector<int>&) override { return false; }
    void getAirwayLegs(const std::string&, std::vector<nav::AirwayLeg>&) override {}
    bool findFixBySection(const std::string&, const std::string&, const std::string&, nav::NavPointInfo&) override {
        return false;
    }
    bool findAllFixesByIdent(const std::string&, std::vector<nav::NavPointInfo>&) override { return false; }
    bool findArrivalProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    bool findDepartureProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    void searchNavPoints(const std::string& text, std::vector<nav::SearchResultEntry>& results,
                         const std::vector<int>& kinds) override {
        searches.push_back(text);
        searchedKinds.push_back(kinds);
        results.insert(results.end(), found.begin(), found.end());
    }
    bool isNewDataAvailable() override { return newData; }
    bool hasNavigationData() override { return dataInForce; }
    bool isDownloadNeeded() override { return dataMissing; }

    std::vector<std::string> searches;
    std::vector<std::vector<int>> searchedKinds;
    /// What every search appends, as the navigation data fills its entries.
    std::vector<nav::SearchResultEntry> found;
    /// The current cycle is missing, or the ground service announced a new one.
    std::atomic<bool> newData{false};
    /// A navigation database is in force.
    std::atomic<bool> dataInForce{true};
    /// Data is missing, offered or on its way.
    std::atomic<bool> dataMissing{false};
};

/// The services a main view needs, as fakes, and the view over them.
struct MainViewServices {
    MainViewServices() : fplManager(storage) {}

    std::unique_ptr<ZavaViewMain> makeView() {
        ZavaViewMainParam param;
        param.ownAircraft = &ownAircraft;
        param.wxDataManager = &weather;
        param.wxDownloader = &downloader;
        param.airacDataManager = &airac;
        param.fplManager = &fplManager;
        param.preflightBriefingManager = &briefings;
        return std::make_unique<ZavaViewMain>(param, [] { return nullptr; });
    }

    CAircraftState ownAircraft;
    FakeWxDataManager weather;
    apptest::FakeWxDownloader downloader;
    SearchRecordingAirac airac;
    FakeFlightPlanStorage storage;
    FakeFplManager fplManager;
    preflight::PreflightBriefingManager briefings;
};

}  // namespace kivtest
