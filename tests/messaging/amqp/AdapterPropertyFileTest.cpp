/*
 * Checks where the adapter's settings are read from: a user copy in folder 1 comes first, then the
 * shipped file under "configurations" in folder 0. Each test builds its own temporary folders,
 * puts files in one, both or neither, and reads by file name alone. The shipped file is the real
 * one from the source tree, so changing its contents can break these tests.
 */
#include "messaging/amqp/AdapterPropertyFile.h"

#include "PeltoCore/PeltoSer/include/JsonProps.h"
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "messaging/amqp/AmqpMessageTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zuz::com {
namespace {

// Call it once per set of folders, because copy_file without options fails when the target already
// exists.
void installShippedFile(const kivtest::TempPlatformFolders& folders) {
    const std::filesystem::path target = folders.folder(0) + "configurations";
    std::filesystem::create_directories(target);
    std::filesystem::copy_file(kivtest::sourceDir() + "/configurations/" + AMQP_ADAPTER_PROPERTY_FILE,
                               target / AMQP_ADAPTER_PROPERTY_FILE);
}

TEST(AdapterPropertyFileTest, TheShippedDefaultCarriesATableButNoPassword) {
    kivtest::TempPlatformFolders folders;
    installShippedFile(folders);
    ServiceProperties props;
    ASSERT_TRUE(readServicePropertyFile(AMQP_ADAPTER_PROPERTY_FILE, props));
    EXPECT_EQ(props.count("password"), 0u);
    // The fallback is false, so true can only come from the file itself.
    EXPECT_TRUE(getProperty<bool>(props, "ssl", false));
    AmqpMessageTypes table;
    ASSERT_TRUE(table.SetData(&props));
    EXPECT_EQ(table.findByType(6).text, "RequestWeatherData");
    EXPECT_TRUE(table.findByType(7).isResponse);
}

TEST(AdapterPropertyFileTest, TheUserCopyIsReadFirst) {
    kivtest::TempPlatformFolders folders;
    installShippedFile(folders);
    // Written directly into folder 1, without the "configurations" subfolder that the shipped file
    // needs.
    writePropertiesToJsonFile(folders.folder(1) + AMQP_ADAPTER_PROPERTY_FILE,
                              ServiceProperties{{"username", "crew"}, {"password", "secret"}});
    ServiceProperties props;
    ASSERT_TRUE(readServicePropertyFile(AMQP_ADAPTER_PROPERTY_FILE, props));
    EXPECT_EQ(getProperty<std::string>(props, "password", ""), "secret");
}

TEST(AdapterPropertyFileTest, ABrokenUserCopyFallsBackToTheShippedFile) {
    kivtest::TempPlatformFolders folders;
    installShippedFile(folders);
    kivtest::writeFile(folders.folder(1) + AMQP_ADAPTER_PROPERTY_FILE, "{ broken");
    ServiceProperties props;
    // Reading still succeeds, because a user copy that cannot be parsed is passed over like a
    // missing one. The host name below has an empty fallback, so "localhost" proves that the
    // shipped file was read.
    ASSERT_TRUE(readServicePropertyFile(AMQP_ADAPTER_PROPERTY_FILE, props));
    EXPECT_EQ(getProperty<std::string>(props, "hostname", ""), "localhost");
}

TEST(AdapterPropertyFileTest, NoFileAtAll) {
    kivtest::TempPlatformFolders folders;
    ServiceProperties props;
    // Nothing was installed in either folder, so the caller learns of the missing settings through
    // the return value.
    EXPECT_FALSE(readServicePropertyFile(AMQP_ADAPTER_PROPERTY_FILE, props));
}

}  // namespace
}  // namespace zuz::com
