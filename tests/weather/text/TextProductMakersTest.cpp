/*
 * Runs the text products as WxDataManager builds them once installTextProductMakers has registered
 * their makers. The test sets the descriptor manager, activates the data manager and calls Init
 * with the parameters, then fetches the products by number and feeds them files directly. A fake
 * clock and a triggered periodic update then show how each product ages its reports.
 */
#include "framework/time/DateTimeText.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"
#include "weather/data/WxDataManager.h"
#include "weather/store/WxDescriptorManager.h"
#include "weather/text/CAirportWx.h"
#include "weather/text/Pirep.h"
#include "weather/text/Sigmet.h"
#include "weather/text/TextProductMakers.h"

#include <gtest/gtest.h>

namespace textproductmakerstest {
namespace {

std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

class TextProductMakersTest : public ::testing::Test {
protected:
    // The tile data factory is a singleton shared by the tests of the program, so what was
    // registered in it is dropped here.
    ~TextProductMakersTest() override { Zava::TileDataFactory::DestroyInstance(); }

    kivtest::FakeTime clock{at("20261210T120000")};
    kivtest::TempPlatformFolders folders;
    Zava::WxDescriptorManager descriptors;
};

TEST_F(TextProductMakersTest, DataManagerBuildsAndAgesTheTextProducts) {
    WxDataManager data;
    installTextProductMakers(data);
    data.setDescriptorManager(&descriptors);
    data.activate();
    DataManagerParam param;
    param.dataFolder = (folders.root() / "wx").string() + "/";
    param.updatePeriod = 600;
    param.keepExpiredSigmets = 1;
    data.Init(param);

    auto* sigmets = dynamic_cast<Sigmet*>(data.GetWxProduct(4));
    auto* airports = dynamic_cast<CAirportWx*>(data.getAirportWxProduct());
    auto* pireps = dynamic_cast<Pirep*>(data.GetWxProduct(10));
    ASSERT_NE(sigmets, nullptr);
    ASSERT_NE(airports, nullptr);
    ASSERT_NE(pireps, nullptr);
    EXPECT_EQ(data.GetWxProduct(5), airports);

    // Kept although expired, as the parameters asked; gone after the next periodic update.
    const kivtest::TempDir dir;
    // The first line ends the validity at 11:00, an hour before the clock's 12:00, so the SIGMET
    // is already expired when it is read.
    kivtest::writeFile(dir / "s.wdp", "2612101100\n1\n8 47\nOLD VALID X\n");
    sigmets->ProcessDataFile((dir / "s.wdp").string());
    kivtest::writeFile(dir / "p.wdp", "2612101000 47 8 3 3 1 A\nREPORT");
    pireps->ProcessDataFile((dir / "p.wdp").string());
    kivtest::writeFile(dir / "metars_1.wdp", "H#2612101100 EDDF 9999 240 5 25 050 EDDF");
    airports->ProcessDataFile((dir / "metars_1.wdp").string());

    std::vector<TextProductInfo> found;
    sigmets->GetSigmetVector(found);
    EXPECT_EQ(found.size(), 1U);

    // The clock now stands at 14:00: the SIGMET expired three hours ago, the PIREP of 10:00 is
    // four hours old and the METAR of 11:00 three. The METAR is still returned, but marked as
    // outdated.
    clock.advance(2 * 3600);
    data.triggerPeriodicUpdate();
    sigmets->GetSigmetVector(found);
    EXPECT_TRUE(found.empty());
    found.clear();
    pireps->GetPirepVector(found);
    EXPECT_TRUE(found.empty());
    MetarInfo info;
    ASSERT_TRUE(airports->GetMetarInfo("EDDF", info));
    EXPECT_TRUE(info.outdated);
    data.deactivate();
}

}  // namespace
}  // namespace textproductmakerstest
