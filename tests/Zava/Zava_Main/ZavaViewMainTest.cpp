/*
 * Tests the main view as the layer between the application and its services, from airport records
 * and time selection to downloads, flight plan files and sign-in. The fixture hands ZavaViewMain a
 * mix of fakes, which record calls or give fixed answers, and real weather products that read from
 * a real store. Weather goes in as a built package through storePackage and comes back out through
 * the view. The applyWeather tests skip that path and give a hand-made record to the static
 * method. Times are offsets in seconds from T, the moment at which the fake clock stands.
 */
#include "Zava/Zava_Main/ZavaViewMain.h"

#include "flightplan/manager/IFplManager.h"
#include "framework/config/IZavaConfigManager.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/time/DateTimeText.h"
#include "navdata/airac/IAiracDataManager.h"
#include "services/briefing/PreflightBriefingManager.h"
#include "tests/Zava/Zava_Main/support/FakeWxDownloader.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "weather/convective/CAircraftState.h"
#include "weather/data/IWxDataManager.h"
#include "weather/products/Grid2D_01.h"
#include "weather/products/Radar_01.h"
#include "weather/store/WxDescriptorManager.h"
#include "weather/text/CAirportWx.h"
#include "weather/tiledata/TileDataText.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Turns a compact date and time text into the second count that the tests calculate with, so T -
// 3600 is 11:00 when T is 12:00.
std::int64_t at(const char* text) {
    return parseIsoDateTime(text, false);
}

// Serves products from a plain map and owns none of them. The fixture fills the map with raw
// pointers, so the real products have to outlive this object.
class FakeWxData final : public IWxDataManager {
public:
    void Init(const DataManagerParam&) override {}
    // An id without an entry gives nullptr instead of being added, because find, unlike
    // operator[], leaves the map as it is.
    CBasicData* GetWxProduct(std::int32_t productId) override {
        const auto it = products.find(productId);
        return it == products.end() ? nullptr : it->second;
    }
    CBasicData* getAirportWxProduct() override { return airports; }
    void triggerPeriodicUpdate() override {}

    std::map<std::int32_t, CBasicData*> products;
    CBasicData* airports = nullptr;
};

// Keeps a small airport table in memory. Lookups note the kinds they were asked for in lastKinds,
// which lets a test check the filter that the view passed and not just the answer it got.
class FakeAirac final : public nav::IAiracDataManager {
public:
    bool findNavPoint(const std::string& ident, nav::NavPointInfo& info, const std::vector<int>& kinds) override {
        // Noted before the search, so the kinds can be checked after a miss too.
        lastKinds = kinds;
        const auto it = airports.find(ident);
        // A miss leaves info untouched. UnknownAirportLeavesTheRecordAlone builds on this:
        // whatever changes in its record would have to come from the view.
        if (it == airports.end()) {
            return false;
        }
        info = it->second;
        return true;
    }
    void getAirwayLegs(const std::string&, std::vector<nav::AirwayLeg>&) override {}
    bool findFixBySection(const std::string&, const std::string&, const std::string&, nav::NavPointInfo&) override {
        return false;
    }
    bool findAllFixesByIdent(const std::string&, std::vector<nav::NavPointInfo>&) override { return false; }
    bool findArrivalProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    bool findDepartureProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    // Replaces the content of points with the airports whose category equals the one asked for.
    // The map is sorted by ident, so EDDF comes before EDDM whatever the order of the add calls,
    // and tests may index the result.
    void getCachedNavPoints(int category, std::vector<nav::NavPointInfo>& points,
                            const std::vector<int>& kinds) override {
        lastKinds = kinds;
        points.clear();
        for (const auto& [ident, airport] : airports) {
            if (airport.category == category) {
                points.push_back(airport);
            }
        }
    }
    // Answers the opposite of isDownloadNeeded, so a view that mixed up the two questions would be
    // noticed.
    bool isNewDataAvailable() override { return true; }
    void requestMissingData() override { ++missingRequests; }
    bool isDownloadNeeded() override { return false; }
    // The next period starts on the day the current one ends, so two of the four texts are equal.
    // A mix-up of just those two would not show in a comparison.
    void getCycleDates(std::string& currentFrom, std::string& currentTo, std::string& nextFrom,
                       std::string& nextTo) override {
        currentFrom = "2026-11-26";
        currentTo = "2026-12-24";
        nextFrom = "2026-12-24";
        nextTo = "2027-01-21";
    }
    std::string getCurrentValidFrom() override { return "20261126"; }
    std::string getCurrentCycle() override { return "2613"; }

    // The level is stored as the category, the value that getCachedNavPoints filters on. Adding an
    // ident a second time replaces the earlier airport.
    void add(const std::string& ident, const std::string& name, int level, LatLon position = {}) {
        nav::NavPointInfo airport;
        airport.category = level;
        airport.ident = ident;
        airport.label = name;
        airport.position = position;
        airports[ident] = airport;
    }

    std::map<std::string, nav::NavPointInfo> airports;
    std::vector<int> lastKinds;
    int missingRequests = 0;
};

// Stands in for the flight plan manager: it keeps the paths it was given and the last source
// information. The remaining operations do nothing or give an empty or negative answer.
class FakeFpl final : public fpln::IFplManager {
public:
    bool RequestFlightPlan(const zuz::com::UniqueFlight&) override { return false; }
    bool RequestFlightPlanList(int) override { return false; }
    // Success depends on the ending of the path alone and no file is opened, so tests can use
    // paths that do not exist. A rejected path is recorded as well.
    bool ProcessXml(const std::string& path) override {
        processed.push_back(path);
        return path.ends_with(".xml");
    }
    int ProcessFpln(const std::string&, const std::string&) override { return 0; }
    zuz::com::UniqueFlight getRequestedFlight() override { return {}; }
    void setSourceInfo(const std::string& type, const std::string& time) override {
        sourceType = type;
        timestamp = time;
    }
    void getSourceInfo(std::string& type, std::string& time) override {
        type = sourceType;
        time = timestamp;
    }
    void setPostProcessingHandler(PostProcessingHandler) override {}
    void clearPostProcessingHandler() override {}
    void createFplnNotification(const std::string&) override {}
    std::string uniqueFlightKey(const zuz::com::UniqueFlight&) override { return {}; }
    bool getActiveUniqueFlight(zuz::com::UniqueFlight&) override { return false; }
    void saveLoadedFpln(const std::string&, const std::string&) override {}
    void loadLastFpln() override {}
    void setPersistLastFlightPlan(bool) override {}

    std::vector<std::string> processed;
    std::string sourceType;
    std::string timestamp;
};

// Only the weather product table matters to the main view.
class ProductTable final : public zuz::IZavaConfigManager {
public:
    bool reload() override { return false; }
    bool save() override { return false; }
    bool getBool(const std::string&, bool&, const std::string&) const override { return false; }
    bool getDouble(const std::string&, double&, const std::string&) const override { return false; }
    bool getInt(const std::string&, int&, const std::string&) const override { return false; }
    bool getString(const std::string&, std::string&, const std::string&) const override { return false; }
    bool setBool(const std::string&, bool, const std::string&) override { return false; }
    bool setDouble(const std::string&, double, const std::string&) override { return false; }
    bool setInt(const std::string&, int, const std::string&) override { return false; }
    bool setString(const std::string&, const std::string&, const std::string&) override { return false; }
    // Appends to out without clearing it, and reports false when there are no products. That makes
    // an empty list look like a missing table to the caller, which the "no table" case uses.
    bool readWxProducts(std::vector<WxProductSettings>& out) const override {
        out.insert(out.end(), products.begin(), products.end());
        return !products.empty();
    }
    bool writeWxProducts(const std::vector<WxProductSettings>&) override { return false; }
    void writeDefaults() override {}
    void writeDefaultProducts() override {}

    std::vector<WxProductSettings> products;
};

// Builds a table row with just the two values the validity tests need. Minutes go in here, while
// the view answers in seconds: 15 becomes 900.
WxProductSettings validity(std::int32_t sourceType, std::int32_t minutes) {
    WxProductSettings product;
    product.productId = sourceType;
    product.sampleValidity = minutes;
    return product;
}

/// The services of the main view, with the airport weather and the observation
/// products over a real weather store in a temporary folder.
class ZavaViewMainTest : public ::testing::Test {
protected:
    // Wires the services together. The tile creators are registered before the store is set up and
    // before a test stores a package, so the three text tile types can be created by name from
    // then on.
    ZavaViewMainTest() {
        for (const char* name : {"Metarsi", "Tafsi", "DATISTi"}) {
            Zava::TileDataFactory::Instance().Register(
                name, std::make_unique<Zava::DerivedCreator<Zava::TileDataText, Zava::BaseTileData>>());
        }
        Zava::WxDescriptorManagerParam storeParam;
        // The store works below the temporary folder, which gives each test a store of its own.
        // The folder text is handed over with its closing slash.
        storeParam.dataFolder = (folders.root() / "wx").string() + "/";
        storeParam.defaultMaxAge = -1;
        store.Init(storeParam);
        weather.airports = &airportWx;
        // The fake gets bare pointers, and ownership stays with observationProducts. Tests can
        // therefore look at the same product objects that the view works on.
        for (const auto& [id, product] : observationProducts) {
            weather.products[id] = product.get();
        }
        param.ownAircraft = &ownAircraft;
        param.wxDataManager = &weather;
        param.wxDownloader = &downloader;
        param.airacDataManager = &airac;
        param.fplManager = &fpl;
        param.preflightBriefingManager = &briefings;
    }
    // The tile factory is a process-wide singleton, so the creators registered by the constructor
    // would otherwise stay for the next test. This body runs before the members are destroyed,
    // while the store still exists.
    ~ZavaViewMainTest() override { Zava::TileDataFactory::DestroyInstance(); }

    // The view gets a callable that returns the address of the fixture's table. Tests put their
    // rows into table.products first and then make a view, and they make a new view after changing
    // the rows.
    std::unique_ptr<ZavaViewMain> makeView() {
        return std::make_unique<ZavaViewMain>(param, [this] { return &table; });
    }

    void storePackage(const kivtest::WxPackageBuilder& package) {
        // The local string keeps the bytes alive while the store reads them through the pointer
        // and size.
        const std::string bytes = package.bytes();
        store.storeReceivedData(bytes.data(), bytes.size());
    }

    // Declared ahead of clock because members are initialised in order of declaration and the
    // clock starts from this value. It is 2026-12-10 at 12:00:00.
    const std::int64_t T = at("20261210T120000");
    kivtest::FakeTime clock{T};
    kivtest::TempPlatformFolders folders;
    kivtest::CapturingLogWriter log;
    // The airport weather and the products below hold a pointer to this store. It is declared
    // before them, so it is built earlier and destroyed later than they are.
    Zava::WxDescriptorManager store;
    CAirportWx airportWx{&store};
    // Every gridded observation and the plain products, by product id over their source types.
    std::map<std::int32_t, std::shared_ptr<CBasicData>> observationProducts{
        {0, std::make_shared<CRadar_01>(&store)},      {1, std::make_shared<CGrid2D_01>(&store, 5)},
        {2, std::make_shared<CGrid2D_01>(&store, 4)},  {3, std::make_shared<CGrid2D_01>(&store, 17)},
        {4, std::make_shared<CBasicData>(&store, 6)},  {6, std::make_shared<CGrid2D_01>(&store, 9)},
        {7, std::make_shared<CGrid2D_01>(&store, 0)},  {8, std::make_shared<CGrid2D_01>(&store, 8)},
        {9, std::make_shared<CGrid2D_01>(&store, 12)}, {10, std::make_shared<CBasicData>(&store, 13)},
        {11, std::make_shared<CBasicData>(&store, 16)}};
    FakeWxData weather;
    CAircraftState ownAircraft;
    apptest::FakeWxDownloader downloader;
    FakeAirac airac;
    FakeFpl fpl;
    preflight::PreflightBriefingManager briefings;
    ProductTable table;
    // Filled in by the constructor with pointers to the members above. Tests that need an
    // incomplete set change a copy of it.
    ZavaViewMainParam param;
};

// Takes away one service at a time and expects the constructor to throw with that service's name
// in the message.
TEST_F(ZavaViewMainTest, EveryMissingServiceIsNamed) {
    struct Case {
        const char* service;
        // A captureless lambda converts to this plain function pointer, so each row can hold its
        // own way of clearing one field.
        void (*clear)(ZavaViewMainParam&);
    };
    const Case cases[] = {
        {"ownAircraft", [](ZavaViewMainParam& p) { p.ownAircraft = nullptr; }},
        {"wxDataManager", [](ZavaViewMainParam& p) { p.wxDataManager = nullptr; }},
        {"wxDownloader", [](ZavaViewMainParam& p) { p.wxDownloader = nullptr; }},
        {"airacDataManager", [](ZavaViewMainParam& p) { p.airacDataManager = nullptr; }},
        {"fplManager", [](ZavaViewMainParam& p) { p.fplManager = nullptr; }},
        {"preflightBriefingManager", [](ZavaViewMainParam& p) { p.preflightBriefingManager = nullptr; }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so exactly one service is absent at a time and the name in
        // the message can only come from this row.
        ZavaViewMainParam incomplete = param;
        c.clear(incomplete);
        try {
            ZavaViewMain view(incomplete);
            // Reached only if the constructor did not throw. It records a failure without leaving
            // the loop, so the other services are still tried.
            ADD_FAILURE() << "no exception without " << c.service;
        } catch (const LoggedException& error) {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix check. The service name may stand anywhere after it.
            EXPECT_EQ(message.rfind("ZavaViewMain: Invalid ZavaViewMainParam.", 0), 0U) << message;
            EXPECT_NE(message.find(std::string(c.service) + " is nullptr"), std::string::npos) << message;
        }
    }
    EXPECT_TRUE(log.contains("ZavaViewMain: Invalid ZavaViewMainParam."));
    // The counter-check: with the full set the same constructor goes through, so the exceptions
    // above came from the cleared fields.
    EXPECT_NO_THROW(makeView());
}

// Fixes the texts of a record that nobody has filled in. Short values read "NA", report texts read
// "Not available", while name and code are empty.
TEST(AirportInfoTest, NewRecordReadsAsNothingKnown) {
    const AirportInfo info;
    EXPECT_FALSE(info.firstFlag || info.isSpeci || info.secondFlag || info.hasReport);
    for (const std::string* text :
         {&info.observationTime, &info.visibility, &info.ceiling, &info.pressureValue, &info.wind, &info.pairValue1,
          &info.pairValue2, &info.cloudCover, &info.flightCategory}) {
        EXPECT_EQ(*text, "NA");
    }
    EXPECT_EQ(info.metarText, "Not available");
    EXPECT_EQ(info.tafText, "Not available");
    EXPECT_EQ(info.datisText, "Not available");
    EXPECT_EQ(info.name, "");
    EXPECT_EQ(info.code, "");
}

// With neither an airport nor weather for the code, the record the caller passed in has to keep
// its content, and even the code stays empty.
TEST_F(ZavaViewMainTest, UnknownAirportLeavesTheRecordAlone) {
    const auto view = makeView();
    AirportInfo info;
    info.name = "kept";
    info.visibility = "12";
    view->getAirportInfo("ZZZZ", info);
    EXPECT_EQ(info.name, "kept");
    EXPECT_EQ(info.visibility, "12");
    EXPECT_EQ(info.code, "");
    // The lookup asked for airports alone, so another kind of navigation point with the same ident
    // cannot answer.
    EXPECT_EQ(airac.lastKinds, std::vector<int>{nav::kAirport});
}

// A known airport without reports takes its name and code from the navigation data, and the
// weather part of the record is set back to its starting texts.
TEST_F(ZavaViewMainTest, AirportWithoutWeatherHasNameCodeAndNothingKnown) {
    airac.add("EDDM", "Munich", 1);
    const auto view = makeView();
    AirportInfo info;
    // Left-overs of an earlier airport. They must disappear, or the weather of one airport would
    // be shown under the name of another.
    info.hasReport = true;
    info.wind = "270 / 15";
    info.metarText = "old";
    view->getAirportInfo("EDDM", info);
    EXPECT_EQ(info.name, "Munich");
    EXPECT_EQ(info.code, "EDDM");
    EXPECT_FALSE(info.hasReport);
    EXPECT_EQ(info.wind, "NA");
    EXPECT_EQ(info.metarText, "Not available");
    EXPECT_EQ(info.tafText, "Not available");
}

TEST_F(ZavaViewMainTest, AirportWeatherFromAStoredPackage) {
    airac.add("EDDF", "Frankfurt", 1);
    // One hour before T. The three tiles cover the time from here up to T.
    const std::int64_t issue = T - 3600;
    kivtest::WxPackageBuilder package;
    package
        .tile("Metarsi", issue, issue, T,
              {"24-3", "H#2612101150 EDDF 9999 240 5 25 080 EDDF 101150Z 24010KT", false, "", "", ""})
        .tile("Tafsi", issue, issue, T,
              {"24-3", "H#2612101100 EDDF TAF EDDF 101100Z 1012/1118 24010KT", false, "", "Tafsi/tafs_24-3_1.txt", ""})
        .tile("DATISTi", issue, issue, T,
              {"24-3", "H#2612101100 EDDF INFO A 1150Z", false, "", "DATISTi/datis_24-3_1.txt", ""});
    storePackage(package);
    // Waits up to five seconds for the airport weather to finish its work on the stored package.
    // ASSERT ends the test here on a timeout, because the checks below read the result of that
    // work.
    ASSERT_TRUE(airportWx.waitUntilIdle(5s));
    const auto view = makeView();

    AirportInfo info;
    view->getAirportInfo("EDDF", info);
    EXPECT_EQ(info.name, "Frankfurt");
    EXPECT_EQ(info.code, "EDDF");
    EXPECT_TRUE(info.hasReport);
    // The record carries an ordinary report, so the special marker stays off.
    EXPECT_FALSE(info.isSpeci);
    // The record holds 9999, which reads as 9.999. It is not a whole number, so the decimals are
    // kept.
    EXPECT_EQ(info.visibility, "9.999");
    EXPECT_EQ(info.flightCategory, "VMC");
    // Direction and speed are joined with a spaced slash: 240 and 10 give "240 / 10".
    EXPECT_EQ(info.wind, "240 / 10");
    EXPECT_EQ(info.cloudCover, "Broken");
    EXPECT_EQ(info.ceiling, "25");
    // Cut from the report text itself: the group 101150Z without its closing letter.
    EXPECT_EQ(info.observationTime, "101150");
    // Each report in this text is introduced by a marker line. The record's leading fields are
    // gone and the text starts at the second EDDF.
    EXPECT_EQ(info.metarText, "#METAR#METAR\nEDDF 101150Z 24010KT");
    // Here only the leading H# group is removed, so the airport code before the word TAF remains.
    EXPECT_EQ(info.tafText, "EDDF TAF EDDF 101100Z 1012/1118 24010KT");
    EXPECT_EQ(info.datisText, "EDDF INFO A 1150Z");

    // Weather of an airport the navigation data does not hold still reads, without a name.
    airac.airports.clear();
    // A new record, so an empty name cannot be hidden by the "Frankfurt" that the first call
    // wrote.
    AirportInfo unnamed;
    view->getAirportInfo("EDDF", unnamed);
    EXPECT_EQ(unnamed.name, "");
    EXPECT_EQ(unnamed.code, "EDDF");
    EXPECT_TRUE(unnamed.hasReport);
}

// Builds a report that counts as present. Without the valid mark its text would not be shown, as
// the DATIS in AllReportsNewestFirstWithTafAndDatis demonstrates.
MetarReport report(const std::string& text) {
    MetarReport metar;
    metar.valid = true;
    metar.reportText = text;
    return metar;
}

// Walks through the fields of the summary one by one. Each row changes a single report through
// set, names the text to look at through a pointer to member, and gives the expected content.
TEST(ZavaViewMainWeather, NewestReportFillsTheSummary) {
    struct Case {
        const char* what;
        void (*set)(MetarReport&);
        // Lets one loop check different fields of AirportInfo without a switch.
        std::string AirportInfo::*field;
        const char* expected;
    };
    const Case cases[] = {
        {"visibility below one",
         [](MetarReport& m) {
             m.visibilityKnown = true;
             // A negative value is how a report holds a visibility below one, and it is shown as
             // "< 1" rather than as a number.
             m.visibility = -1.0;
         },
         &AirportInfo::visibility, "< 1"},
        {"fractional visibility",
         [](MetarReport& m) {
             m.visibilityKnown = true;
             // Decimals that carry a value are kept, as opposed to the whole number in the next
             // row.
             m.visibility = 9.999;
         },
         &AirportInfo::visibility, "9.999"},
        {"whole visibility",
         [](MetarReport& m) {
             m.visibilityKnown = true;
             // A whole number is written without a decimal point, so 10.0 becomes "10". In the row
             // after this one the same value without the known mark gives "NA".
             m.visibility = 10.0;
         },
         &AirportInfo::visibility, "10"},
        {"visibility not given", [](MetarReport& m) { m.visibility = 10.0; }, &AirportInfo::visibility, "NA"},
        {"category with visibility",
         [](MetarReport& m) {
             m.visibilityKnown = true;
             // The category is taken over only when the visibility is known. The next row sets the
             // same category without that mark and expects "NA".
             m.flightCategory = "LIMC";
         },
         &AirportInfo::flightCategory, "LIMC"},
        {"category without visibility", [](MetarReport& m) { m.flightCategory = "LIMC"; }, &AirportInfo::flightCategory,
         "NA"},
        {"variable wind",
         [](MetarReport& m) {
             m.windKnown = true;
             // A variable wind replaces the whole text, so the speed of 3 set below does not
             // appear.
             m.windVariable = true;
             m.windSpeed = 3;
         },
         &AirportInfo::wind, "VRB"},
        {"wind",
         [](MetarReport& m) {
             m.windKnown = true;
             m.windDirection = 270;
             m.windSpeed = 15;
         },
         &AirportInfo::wind, "270 / 15"},
        {"ceiling",
         [](MetarReport& m) {
             m.ceilingKnown = true;
             m.ceiling = 12;
             m.cloudCover = "Overcast";
         },
         &AirportInfo::ceiling, "12"},
        {"cover with ceiling",
         [](MetarReport& m) {
             // The cover depends on the known mark of the ceiling, not on its own text: the
             // following row leaves the mark out and gets "NA".
             m.ceilingKnown = true;
             m.cloudCover = "Overcast";
         },
         &AirportInfo::cloudCover, "Overcast"},
        {"cover without ceiling", [](MetarReport& m) { m.cloudCover = "Overcast"; }, &AirportInfo::cloudCover, "NA"},
        {"third value",
         [](MetarReport& m) {
             m.extraLevelKnown = true;
             // Comes out as plain digits in pressureValue. The mark extraLevelKnown also decides
             // whether firstFlag is passed on, see ReportMarkersFollowTheNewestReport.
             m.extraLevel = 1013;
         },
         &AirportInfo::pressureValue, "1013"},
        {"pair first",
         [](MetarReport& m) {
             // One mark covers both values of the pair. This row and the next use the same report
             // and look at one value each, so swapped values would be noticed.
             m.extraPairKnown = true;
             m.extraValue1 = 12;
             m.extraValue2 = -3;
         },
         &AirportInfo::pairValue1, "12"},
        {"pair second",
         [](MetarReport& m) {
             m.extraPairKnown = true;
             m.extraValue1 = 12;
             m.extraValue2 = -3;
         },
         &AirportInfo::pairValue2, "-3"},
        {"day and time group", [](MetarReport&) {}, &AirportInfo::observationTime, "121450"},
    };
    for (const Case& c : cases) {
        AirportWxRecord weather;
        // The same base text in each row. It supplies the time group 121450 for the last row,
        // whose set function changes nothing.
        weather.metars.push_back(report("EDDF 121450Z 27015KT"));
        c.set(weather.metars.front());
        AirportInfo info;
        ZavaViewMain::applyWeather(weather, info);
        // The member access c.field binds more tightly than the .* operator, so this reads the
        // field of info that the row selects.
        EXPECT_EQ(info.*c.field, c.expected) << c.what;
        EXPECT_TRUE(info.hasReport) << c.what;
    }
}

// Follows three marks of a report into the record: special becomes isSpeci, outdated becomes
// secondFlag, and spareFlag becomes firstFlag under one condition.
TEST(ZavaViewMainWeather, ReportMarkersFollowTheNewestReport) {
    AirportWxRecord weather;
    weather.metars.push_back(report("EDDF 121450Z"));
    weather.metars.front().special = true;
    weather.metars.front().outdated = true;
    weather.metars.front().spareFlag = true;
    AirportInfo info;
    ZavaViewMain::applyWeather(weather, info);
    EXPECT_TRUE(info.isSpeci);
    EXPECT_TRUE(info.secondFlag);
    // The first marker travels with the third value only.
    EXPECT_FALSE(info.firstFlag);
    // Only this mark changes between the two calls, so it alone explains why firstFlag is now set.
    weather.metars.front().extraLevelKnown = true;
    ZavaViewMain::applyWeather(weather, info);
    EXPECT_TRUE(info.firstFlag);
}

// The summary comes from the first report, but the text lists them all. The caller supplies the
// order, newest at the front.
TEST(ZavaViewMainWeather, AllReportsNewestFirstWithTafAndDatis) {
    AirportWxRecord weather;
    weather.metars.push_back(report("EDDF 121450Z NEW"));
    weather.metars.push_back(report("EDDF 121420Z OLD"));
    // Marks the older report, so that the heading is shown to be chosen for each report separately
    // and not once for the list.
    weather.metars.back().special = true;
    weather.taf = report("TAF TEXT");
    weather.datis = report("DATIS TEXT");
    // The text is present but the report does not count as valid, so the record keeps "Not
    // available".
    weather.datis.valid = false;
    AirportInfo info;
    ZavaViewMain::applyWeather(weather, info);
    // The reports follow one another with no separator apart from their headings: "#METAR#METAR"
    // for the ordinary one and "#METAR#SPECI" for the special one.
    EXPECT_EQ(info.metarText, "#METAR#METAR\nEDDF 121450Z NEW#METAR#SPECI\nEDDF 121420Z OLD");
    EXPECT_EQ(info.tafText, "TAF TEXT");
    EXPECT_EQ(info.datisText, "Not available");
}

// Asks for the airports of one level, each paired with its report summary. Three airports are
// known, two of them on level 1, and only one of those two has a report.
TEST_F(ZavaViewMainTest, AirportsOfALevelWithTheirReportSummaries) {
    airac.add("EDDF", "Frankfurt", 1);
    airac.add("EDDM", "Munich", 1);
    airac.add("LOWW", "Vienna", 2);
    kivtest::WxPackageBuilder package;
    package.tile("Metarsi", T - 600, T - 600, T,
                 {"24-3", "H#2612101150 EDDF 9999 240 5 25 050 EDDF 101150Z", false, "", "", ""});
    storePackage(package);
    ASSERT_TRUE(airportWx.waitUntilIdle(5s));
    const auto view = makeView();

    std::vector<IMainView::AirportWithWeather> airports;
    view->getAirportsWithWeather(1, airports);
    // Vienna is on level 2 and drops out. ASSERT protects the indexing below from a shorter list.
    ASSERT_EQ(airports.size(), 2U);
    EXPECT_EQ(airports[0].first.ident, "EDDF");
    EXPECT_EQ(airports[0].second.icao, "EDDF");
    EXPECT_EQ(airports[0].second.windDirection, 240);
    EXPECT_EQ(airports[1].first.ident, "EDDM");
    // An airport without a report stays in the list. Its summary is recognised by the empty code
    // and by -1 for wind direction and speed, since 0 could be a real value.
    EXPECT_EQ(airports[1].second.icao, "");
    EXPECT_EQ(airports[1].second.windDirection, -1);
    EXPECT_EQ(airports[1].second.windSpeed, -1);
}

// The return value tells whether the airport was found, and on false the position that was passed
// in keeps its value.
TEST_F(ZavaViewMainTest, AirportPositionOnlyForKnownAirports) {
    airac.add("KJFK", "Kennedy", 1, LatLon(40.64, -73.78));
    const auto view = makeView();
    LatLon position(1.0, 2.0);
    EXPECT_FALSE(view->findAirportPosition("ZZZZ", position));
    EXPECT_DOUBLE_EQ(position.latitude, 1.0);
    ASSERT_TRUE(view->findAirportPosition("KJFK", position));
    EXPECT_DOUBLE_EQ(position.latitude, 40.64);
    EXPECT_DOUBLE_EQ(position.longitude, -73.78);
}

// Checks how rows of the product table become one validity for each group. Rows with source types
// 2, 10, 11 or 18 count for radar here, 5 for satellite and 4 for lightning.
TEST_F(ZavaViewMainTest, SampleValidityOfEachGroupFromTheProductTable) {
    struct Case {
        const char* what;
        std::vector<WxProductSettings> products;
        std::int64_t radar, satellite, lightning;
    };
    const Case cases[] = {
        {"no table", {}, 0, 0, 0},
        {"no validity given", {validity(2, 0), validity(5, 0), validity(4, 0)}, 0, 0, 0},
        {"each group", {validity(10, 5), validity(5, 15), validity(4, 2), validity(0, 30)}, 300, 900, 120},
        {"later radar entry wins", {validity(2, 5), validity(18, 10), validity(11, 0)}, 600, 0, 0},
    };
    for (const Case& c : cases) {
        table.products = c.products;
        const auto view = makeView();
        EXPECT_EQ(view->getRadarValiditySec(), c.radar) << c.what;
        EXPECT_EQ(view->getSatelliteValiditySec(), c.satellite) << c.what;
        EXPECT_EQ(view->getLightningValiditySec(), c.lightning) << c.what;
    }
}

// Asks whether data exist at a time, first without a validity, when the time must lie inside a
// frame, and then with one, when a frame close enough is accepted.
TEST_F(ZavaViewMainTest, ObservationDataInsideAndOutsideTheSampleValidity) {
    // One satellite frame ten minutes before T and one ConRad frame at T.
    kivtest::WxPackageBuilder package;
    package.tile("Satellite07", T - 900, T - 900, T - 600, {"24-3", "bytes", false, "", "", ""})
        .tile("MrgRad", T - 300, T - 300, T + 300, {"24-3", "bytes", false, "", "", ""});
    storePackage(package);

    const auto exactOnly = makeView();
    // The satellite frame runs from T - 900 to T - 600, so T lies 600 seconds behind its end and
    // nothing matches.
    EXPECT_FALSE(exactOnly->hasObservationDataAt(T, false, true, false, false, false));
    // T - 700 falls inside the frame and needs no window.
    EXPECT_TRUE(exactOnly->hasObservationDataAt(T - 700, false, true, false, false, false));
    EXPECT_TRUE(exactOnly->hasObservationDataAt(T, false, false, false, true, false));
    // The other frame ends at T + 300, so at T + 600 both are over even with four products
    // switched on.
    EXPECT_FALSE(exactOnly->hasObservationDataAt(T + 600, false, true, true, true, true));

    // A validity of 15 minutes lets the search reach 900 seconds back from T, which is beyond the
    // end of the frame at T - 600.
    table.products = {validity(5, 15)};
    const auto windowed = makeView();
    EXPECT_TRUE(windowed->hasObservationDataAt(T, false, true, false, false, false));
    // Reaching back 900 seconds from T + 1200 gets to T + 300, still long after the satellite
    // frame has ended.
    EXPECT_FALSE(windowed->hasObservationDataAt(T + 1200, false, true, false, false, false));
    // Only products switched on count.
    EXPECT_FALSE(windowed->hasObservationDataAt(T, true, false, true, false, true));
}

// Separates two times in a product: the selected one, which is what the user asked for, and the
// resolved one, which is the time of the frame found for it.
TEST_F(ZavaViewMainTest, ObservationTimeSelectsTheNearestFrameWithinTheValidity) {
    kivtest::WxPackageBuilder package;
    package.tile("Satellite07", T - 900, T - 900, T - 600, {"24-3", "bytes", false, "", "", ""});
    storePackage(package);
    table.products = {validity(5, 15)};
    const auto view = makeView();
    view->setObservationTime(T);
    // The cast to a reference throws if product 1 has another type, so a wrong table entry ends
    // the test instead of giving a null pointer.
    auto& satellite = dynamic_cast<CGrid2D_01&>(*observationProducts.at(1));
    EXPECT_EQ(satellite.getSelectedTime(), T);
    // The resolved time must lie within the stored frame, with the start included and the end
    // excluded. The exact second inside it is left open.
    EXPECT_GE(satellite.getResolvedTime(), T - 900);
    EXPECT_LT(satellite.getResolvedTime(), T - 600);
    // Nothing within the window: the time itself.
    auto& lightning = dynamic_cast<CGrid2D_01&>(*observationProducts.at(2));
    EXPECT_EQ(lightning.getResolvedTime(), T);
    // Products without a resolved time in this test are checked for the selected time only.
    for (const std::int32_t id : {3, 10, 11}) {
        EXPECT_EQ(observationProducts.at(id)->getSelectedTime(), T) << id;
    }
    EXPECT_EQ(airportWx.getSelectedTime(), T);
    EXPECT_EQ(observationProducts.at(8)->getSelectedTime(), T) << "forecasts untouched at start time";
}

// The same rules for radar, where one product holds several networks and resolves a time for each
// of them.
TEST_F(ZavaViewMainTest, RadarFramesOfEachNetworkWithinTheRadarValidity) {
    kivtest::WxPackageBuilder package;
    package.tile("Europe", T - 900, T - 900, T - 600, {"24-3", "bytes", false, "", "", ""});
    storePackage(package);
    const auto exactOnly = makeView();
    EXPECT_FALSE(exactOnly->hasObservationDataAt(T, true, false, false, false, false));
    // T - 800 is inside the Europe frame, which runs from T - 900 to T - 600, so no window is
    // needed.
    EXPECT_TRUE(exactOnly->hasObservationDataAt(T - 800, true, false, false, false, false));

    // The later row sets the radar validity to 900 seconds. The 300 seconds of the first row would
    // reach back only to T - 300 and miss the frame.
    table.products = {validity(2, 5), validity(10, 15)};
    const auto windowed = makeView();
    EXPECT_EQ(windowed->getRadarValiditySec(), 900);
    EXPECT_TRUE(windowed->hasObservationDataAt(T, true, false, false, false, false));
    windowed->setObservationTime(T);
    auto& radar = dynamic_cast<CRadar_01&>(*observationProducts.at(0));
    EXPECT_EQ(radar.getSelectedTime(), T);
    int europe = 0;
    // Finds the index by name, so the test does not depend on the position of Europe among the
    // networks.
    while (europe < CRadar_01::kRadarCount && radar.radarName(europe) != "Europe") {
        ++europe;
    }
    EXPECT_GE(radar.getRadarResolvedTime(europe), T - 900);
    EXPECT_LT(radar.getRadarResolvedTime(europe), T - 600);
}

// The product ids fall into two groups with separate times. Moving the forecast time by two hours
// must change the first group and leave the other where it was.
TEST_F(ZavaViewMainTest, ForecastTimeSelectsEveryForecastProduct) {
    const auto view = makeView();
    view->setForecastTime(T + 7200);
    for (const std::int32_t id : {4, 6, 7, 8, 9}) {
        EXPECT_EQ(observationProducts.at(id)->getSelectedTime(), T + 7200) << id;
    }
    // No observation time was set in this test. T is the time of the fake clock from which the
    // products started.
    for (const std::int32_t id : {0, 1, 2, 3, 10, 11}) {
        EXPECT_EQ(observationProducts.at(id)->getSelectedTime(), T) << id;
    }
}

// The view passes these calls on to the downloader and the navigation data manager and returns
// their answers, so the fakes' counters and fixed values are compared directly.
TEST_F(ZavaViewMainTest, DownloaderAndNavigationDataAreForwarded) {
    downloader.products = {validity(3, 0), validity(5, 0)};
    const auto view = makeView();
    view->startDownloader();
    // Called with both values, so the recorded list shows that the argument is passed on and not
    // replaced by a constant.
    view->downloadWeather(true);
    view->downloadWeather(false);
    view->readDownloadSettings();
    std::vector<std::string> names;
    view->getProductNames(names);
    EXPECT_EQ(downloader.starts, 1);
    EXPECT_EQ(downloader.downloads, (std::vector<bool>{true, false}));
    EXPECT_EQ(downloader.settingsReads, 1);
    // The names follow the order of the downloader's rows: source type 3 gives "Metarsi" and 5
    // gives "Satellite07".
    EXPECT_EQ(names, (std::vector<std::string>{"Metarsi", "Satellite07"}));
    EXPECT_EQ(view->estimateDownloadSize({{5, 60}}, {"24-3"}), 4711U);
    // ASSERT comes first because the next line reads element 0.
    ASSERT_EQ(downloader.estimated.size(), 1U);
    EXPECT_EQ(downloader.estimated[0].second, std::vector<std::string>{"24-3"});

    EXPECT_TRUE(view->isNewAiracDataPending());
    EXPECT_FALSE(view->isAiracDownloadNeeded());
    view->confirmAiracDownload();
    // Confirming the download in the view ends up as one request for the missing data.
    EXPECT_EQ(airac.missingRequests, 1);
    std::string currentFrom, currentTo, nextFrom, nextTo, validFrom, cycle;
    view->getAiracValidity(currentFrom, currentTo, nextFrom, nextTo);
    view->getAiracValidFrom(validFrom);
    view->getAiracCycle(cycle);
    // Joined into one text, the four output values are checked for content and for their order
    // among the parameters.
    EXPECT_EQ(currentFrom + " " + currentTo + " " + nextFrom + " " + nextTo,
              "2026-11-26 2026-12-24 2026-12-24 2027-01-21");
    EXPECT_EQ(validFrom, "20261126");
    EXPECT_EQ(cycle, "2613");
}

// Opening a file also records where the plan came from and when, on top of handing the path to the
// manager.
TEST_F(ZavaViewMainTest, FlightPlanFileIsLoadedAsOpenedNow) {
    const auto view = makeView();
    EXPECT_TRUE(view->loadFlightPlanFile("/plans/route.xml"));
    EXPECT_EQ(fpl.processed, std::vector<std::string>{"/plans/route.xml"});
    EXPECT_EQ(fpl.sourceType, "2");
    // The clock stands at T, so the time text can be compared exactly. It uses dashes, a space and
    // colons, unlike the compact form T is made from.
    EXPECT_EQ(fpl.timestamp, "2026-12-10 12:00:00");
    // The fake refuses this ending, and the view returns the manager's result to its caller.
    EXPECT_FALSE(view->loadFlightPlanFile("broken.txt"));
}

// The position is stored in the aircraft state that the fixture owns. The altitude is therefore
// read from there, and the position back through the view.
TEST_F(ZavaViewMainTest, OwnPositionGoesToTheAircraftState) {
    const auto view = makeView();
    view->setOwnPosition(LatLon(50.03, 8.57), 12000.0);
    EXPECT_DOUBLE_EQ(ownAircraft.getAltitude(), 12000.0);
    LatLon position;
    view->getOwnPosition(position);
    EXPECT_DOUBLE_EQ(position.latitude, 50.03);
    EXPECT_DOUBLE_EQ(position.longitude, 8.57);
}

// Two separate values describe the sign-in: the user record, which decides isSignedIn and the
// texts, and the mode, which changes only when it is set.
TEST_F(ZavaViewMainTest, SignInStateFollowsTheUserRecordAndTheMode) {
    const auto view = makeView();
    EXPECT_FALSE(view->isSignedIn());
    EXPECT_EQ(view->getSignInMode(), ZavaViewMain::kSignedOut);
    EXPECT_EQ(view->getUserTexts(), (std::array<std::string, 3>{}));

    // Three texts and the signed-in mark. The mark is what isSignedIn reports.
    view->setUserRecord({{"user-1", "Pilot One", "Airline"}, true});
    view->setSignInMode(ZavaViewMain::kSignedIn);
    EXPECT_TRUE(view->isSignedIn());
    EXPECT_EQ(view->getUserTexts()[1], "Pilot One");
    EXPECT_EQ(view->getSignInMode(), ZavaViewMain::kSignedIn);

    // Signing out replaces the record; the mode is the application's to set.
    view->setUserRecord({});
    EXPECT_FALSE(view->isSignedIn());
    EXPECT_EQ(view->getUserTexts(), (std::array<std::string, 3>{}));
    // The mode still says signed in at this point. A caller that signs a user out has to set both.
    EXPECT_EQ(view->getSignInMode(), ZavaViewMain::kSignedIn);
    view->setSignInMode(ZavaViewMain::kSignedOut);
    EXPECT_EQ(view->getSignInMode(), ZavaViewMain::kSignedOut);
}

}  // namespace
