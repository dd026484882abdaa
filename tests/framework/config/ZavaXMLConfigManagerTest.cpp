/*
 * Tests a settings store backed by an XML file and the table of weather products inside it.
 * Construction loads the file and fills in missing defaults, so a prepared state has to be written
 * before the manager is created or reloaded. The cases then check both the values read back and
 * the text of the saved file. Rows carry numeric ids in memory and text codes in the XML, and the
 * last test pins that mapping.
 */
#include "framework/config/ZavaXMLConfigManager.h"

#include "framework/config/AirbusClass2Settings.h"
#include "framework/config/WxProductCodes.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Regex.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace zuz {
namespace {

// Order of the default rows in a fresh file, which is not the id order: CAT comes first with id 8,
// CONV second with id 0. Saved tables are compared with it as a whole, so position matters here.
const std::vector<std::string> kDefaultOrder{"CAT",    "CONV",    "DATIS",    "METARS",  "NEXRAD",       "EUROPE",
                                             "AUSTRALIA", "JAPAN", "SAT",      "LIGHTNING", "SIGMETS",    "WINDS",
                                             "TAFS",   "ICING",   "PIREPS",   "CBNOWCASTING", "WINDS_HR", "TEMP_HR",
                                             "CONRAD"};

// These values differ from the CAT default of active, 0 and 180, so a test can tell a row read
// from the file from one filled in. The extra text goes in as raw XML, for the optional elements.
std::string product(const std::string& name, const std::string& extra = "") {
    return "<WxProduct><WxName>" + name +
           "</WxName><IsActive>No</IsActive><MinToDownload>-60</MinToDownload><SampleDuration>7</SampleDuration>" + extra +
           "</WxProduct>";
}

int count(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) {
        ++n;
    }
    return n;
}

/// The WxName texts of the saved file, in order.
std::vector<std::string> savedNames(const std::string& saved) {
    return kivtest::Regex("<WxName>([^<]*)</WxName>").allOf(saved, 1);
}

class ZavaXMLConfigManagerTest : public ::testing::Test {
protected:
    std::string file() const { return (dir / "AppState.xml").string(); }
    void writeState(const std::string& body) {
        kivtest::writeFile(file(), "<?xml version=\"1.0\"?>\n<ZavaPlus>" + body + "</ZavaPlus>\n");
    }
    std::string saveAndRead(ZavaXMLConfigManager& config) {
        EXPECT_TRUE(config.save());
        return kivtest::readFile(file());
    }
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
};

TEST_F(ZavaXMLConfigManagerTest, FirstStartWritesEveryDefaultOnce) {
    ZavaXMLConfigManager config(file(), "ZavaPlus");
    const std::pair<const char*, const char*> keys[] = {{"UserCanSelect", "Yes"},     {"AutoUpdate", "No"},
                                                        {"FetchIntervalSecs", "600"}, {"ConnectionType", "Broadband"},
                                                        {"FavoriteAirports", "No"}};
    std::string value;
    EXPECT_TRUE(config.getString("Internet", value, "Environment"));
    EXPECT_EQ(value, "Yes");
    for (const auto& [key, expected] : keys) {
        EXPECT_TRUE(config.getString(key, value, "Internet")) << key;
        EXPECT_EQ(value, expected) << key;
    }

    std::vector<WxProductSettings> products;
    EXPECT_TRUE(config.readWxProducts(products));
    ASSERT_EQ(products.size(), 19u);
    // After the id, the fields stand for IsActive, MinToDownload, SampleDuration, SampleValidity
    // and ExpirationWarningInterval. The indexes are positions in kDefaultOrder, so products[4] is
    // NEXRAD with id 2.
    EXPECT_EQ(products[0], (WxProductSettings{8, true, 0, 180, 0, 0}));
    EXPECT_EQ(products[4], (WxProductSettings{2, true, -180, 5, 15, 0}));
    EXPECT_EQ(products[9], (WxProductSettings{4, true, -180, 10, 30, 0}));
    EXPECT_EQ(products[18], (WxProductSettings{17, true, -180, 5, 15, 0}));

    const std::string saved = saveAndRead(config);
    EXPECT_EQ(savedNames(saved), kDefaultOrder);
    // The table sits inside Internet.
    // (the first "<Internet>" is the key of Environment, the last "</Internet>" closes the section)
    EXPECT_LT(saved.find("<UserCanSelect>"), saved.find("<WxProducts>"));
    EXPECT_LT(saved.find("</WxProducts>"), saved.rfind("</Internet>"));
    EXPECT_EQ(count(saved, "</Internet>"), 2);

    // A second start over the saved file adds nothing.
    ZavaXMLConfigManager again(file(), "ZavaPlus");
    const std::string resaved = saveAndRead(again);
    EXPECT_EQ(count(resaved, "<WxProduct>"), 19);
    EXPECT_EQ(count(resaved, "<FetchIntervalSecs>"), 1);
    EXPECT_EQ(resaved, saved);
}

TEST_F(ZavaXMLConfigManagerTest, DefaultsNeverOverwriteTheUsersValues) {
    // Both values differ from the defaults 600 and No, while ConnectionType is left out so that
    // one key still has to be filled in.
    writeState("<Internet><FetchIntervalSecs>60</FetchIntervalSecs><AutoUpdate>Yes</AutoUpdate></Internet>");
    ZavaXMLConfigManager config(file(), "ZavaPlus");
    std::string value;
    config.getString("FetchIntervalSecs", value, "Internet");
    EXPECT_EQ(value, "60");
    config.getString("AutoUpdate", value, "Internet");
    EXPECT_EQ(value, "Yes");
    config.getString("ConnectionType", value, "Internet");
    EXPECT_EQ(value, "Broadband");
}

TEST_F(ZavaXMLConfigManagerTest, OnlyTheMissingProductIsAppended) {
    std::string table;
    for (const std::string& name : kDefaultOrder) {
        if (name != "SIGMETS") {
            table += product(name);
        }
    }
    // The file holds 18 rows. SIGMETS has index 10 in the default order but must come back at
    // index 18, because a missing row goes to the end and the existing order is kept.
    writeState("<Internet><WxProducts>" + table + "</WxProducts></Internet>");
    ZavaXMLConfigManager config(file(), "ZavaPlus");
    std::vector<WxProductSettings> products;
    config.readWxProducts(products);
    ASSERT_EQ(products.size(), 19u);
    EXPECT_EQ(products[0], (WxProductSettings{8, false, -60, 7, 0, 0}));
    EXPECT_EQ(products[18], (WxProductSettings{6, true, 0, 5, 0, 0}));
    EXPECT_EQ(savedNames(saveAndRead(config)).back(), "SIGMETS");
}

TEST_F(ZavaXMLConfigManagerTest, UnknownCodeIsReportedSkippedAndTheProductAddedAgain) {
    // Codes are case-sensitive: "conv" is unknown, "CONV" is id 0. Reading skips the unknown row
    // and yields 19 products, but saving keeps it, so 2 rows from the file plus 18 added ones give
    // 20 names.
    writeState("<Internet><WxProducts>" + product("conv") + product("CONV") + "</WxProducts></Internet>");
    ZavaXMLConfigManager config(file(), "ZavaPlus");
    EXPECT_TRUE(log.contains("XML config contains unknown product: conv\n"));
    std::vector<WxProductSettings> products;
    config.readWxProducts(products);
    EXPECT_EQ(products.size(), 19u);
    EXPECT_EQ(products[0].productId, 0);
    const auto names = savedNames(saveAndRead(config));
    EXPECT_EQ(names.size(), 20u);
    EXPECT_EQ(names[0], "conv");
}

TEST_F(ZavaXMLConfigManagerTest, ReadsOptionalFieldsAndSkipsIncompleteProducts) {
    // The table stands in Other instead of Internet and must still be found, or a second
    // WxProducts would appear in the saved text. SAT lacks MinToDownload and SampleDuration, so
    // reading passes over it and TAFS directly follows CAT.
    writeState("<Other><WxProducts>" + product("CAT", "<SampleValidity>9</SampleValidity>") +
               "<WxProduct><WxName>SAT</WxName><IsActive>Yes</IsActive></WxProduct>" +
               "<WxProduct><IsActive>Yes</IsActive></WxProduct><Note/>" +
               product("TAFS", "<ExpirationWarningInterval>4</ExpirationWarningInterval>") +
               "</WxProducts></Other><Internet/>");
    ZavaXMLConfigManager config(file(), "ZavaPlus");
    std::vector<WxProductSettings> products{{99, false, 0, 0, 0, 0}};
    EXPECT_TRUE(config.readWxProducts(products));
    ASSERT_GE(products.size(), 3u);
    EXPECT_EQ(products[0].productId, 99);  // appended to, not replaced
    EXPECT_EQ(products[1], (WxProductSettings{8, false, -60, 7, 9, 0}));
    EXPECT_EQ(products[2], (WxProductSettings{7, false, -60, 7, 0, 4}));
    // The incomplete SAT element is matched by name and stays incomplete.
    const std::string saved = saveAndRead(config);
    EXPECT_EQ(count(saved, "<WxName>SAT</WxName>"), 1);
    EXPECT_EQ(count(saved, "<WxProducts>"), 1);
    // Three names come from the file and 16 from the defaults; the nameless row adds none.
    EXPECT_EQ(savedNames(saved).size(), 19u);
}

TEST_F(ZavaXMLConfigManagerTest, WritingProductsSetsOnlyExistingKeys) {
    writeState("<Internet><WxProducts>" + product("CAT") + "</WxProducts></Internet>");
    ZavaXMLConfigManager config(file(), "ZavaPlus");
    // The row has no SampleValidity or ExpirationWarningInterval element, so the 5 and the 2 are
    // dropped and read back as 0.
    EXPECT_TRUE(config.writeWxProducts({{8, true, 30, 60, 5, 2}}));
    std::vector<WxProductSettings> products;
    config.readWxProducts(products);
    EXPECT_EQ(products[0], (WxProductSettings{8, true, 30, 60, 0, 0}));
    EXPECT_FALSE(config.writeWxProducts({}));
}

TEST_F(ZavaXMLConfigManagerTest, ReloadAppliesTheDefaultsAgain) {
    ZavaXMLConfigManager config(file(), "ZavaPlus");
    // Replaces the file under a live manager. It holds no products, so the 19 read after reload()
    // come from the defaults.
    writeState("<Environment/>");
    EXPECT_TRUE(config.reload());
    std::vector<WxProductSettings> products;
    EXPECT_TRUE(config.readWxProducts(products));
    EXPECT_EQ(products.size(), 19u);
    // The failed reload is reported, yet the manager must stay usable and still answer 600.
    kivtest::writeFile(file(), "not xml");
    EXPECT_FALSE(config.reload());
    std::string value;
    EXPECT_TRUE(config.getString("FetchIntervalSecs", value, "Internet"));
    EXPECT_EQ(value, "600");
}

TEST_F(ZavaXMLConfigManagerTest, AirbusClass2SettingsOnlyRead) {
    ZavaXMLConfigManager config(file(), "ZavaPlus");
    const std::string before = saveAndRead(config);
    AirbusClass2Settings settings(&config);
    EXPECT_EQ(settings.getConnectedEventValue(), "1");
    EXPECT_EQ(settings.getValue("Other", "dflt"), "dflt");
    EXPECT_EQ(saveAndRead(config), before);
    // The settings object must ask the manager on each call: it answered "1" above and has to see
    // the 7 now, which a value cached at the first read would hide.
    config.setString("ConnectedEventValue", "7", "AirbusClass2");
    EXPECT_EQ(settings.getConnectedEventValue(), "7");
}

TEST_F(ZavaXMLConfigManagerTest, ProcessWideInstanceLivesInTheCurrentFolder) {
    // Has to precede the first getAppConfigManager() call, since the instance keeps AppState.xml
    // in the current folder.
    const kivtest::ScopedWorkingFolder working(dir.path());
    IZavaConfigManager* first = getAppConfigManager();
    EXPECT_EQ(getAppConfigManager(), first);
    first->setString("ID", "AB123", "Flight");
    releaseAppConfigManager();
    // A second release in a row must do no harm. The test never calls save(), so the value found
    // afterwards shows that it reaches the file without that call.
    releaseAppConfigManager();
    EXPECT_TRUE(fs::exists(dir / "AppState.xml"));
    std::string value;
    EXPECT_TRUE(getAppConfigManager()->getString("ID", value, "Flight"));
    EXPECT_EQ(value, "AB123");
    releaseAppConfigManager();
}

// Ids run from 0 to 18. A failed lookup gives 19, one past the last, because 0 is already CONV.
// Matching is case-sensitive, so "temp_hr" fails where "TEMP_HR" gives 14.
TEST(WxProductCodesTest, CodesByIdAndBack) {
    EXPECT_EQ(wxProductCode(0), "CONV");
    EXPECT_EQ(wxProductCode(16), "CBNOWCASTING");
    EXPECT_EQ(wxProductCode(18), "JAPAN");
    EXPECT_EQ(wxProductCode(19), "");
    EXPECT_EQ(wxProductCode(-1), "");
    EXPECT_EQ(wxProductIdOfCode("TEMP_HR"), 14);
    EXPECT_EQ(wxProductIdOfCode("temp_hr"), 19);
    EXPECT_EQ(wxProductIdOfCode(""), 19);
}

}  // namespace
}  // namespace zuz
