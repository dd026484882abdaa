// The default service property files shipped under "configurations": every file
// the start-up reads is there and carries the keys its service reads.
#include "framework/console/LoggerGraphicsWriter.h"
#include "framework/logger/Logger.h"
#include "framework/platform/PlatformHelpers.h"
#include "framework/platform/ServicePropertyFiles.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace shipped_service_files {
namespace {

// A file name and the keys it must hold. An empty key list is the stricter case: the file then has
// to hold no keys at all.
struct ShippedFile {
    const char* name;
    std::vector<std::string> keys;
};

// For a file with listed keys the list is a minimum, and further keys in it go unnoticed. A file
// without a row here is not checked, so a new one needs its own row. SqlLiteServer has two rows
// because its factory numbers 13 and 14 lead to separate files.
const ShippedFile kShippedFiles[] = {
    {"zuz__com__AmqpComAdapter.json",
     {"hostname", "port", "virtualhost", "ssl", "queueDurable", "queueAutoDelete", "exclusiveConsuming",
      "defaultContentType", "connectOnActivate", "eventType", "BindingList", "DefaultAmqpMessageType",
      "AmqpMessageTypes"}},
    {"zuz__com__AcarsComAdapter.json",
     {"connectOnActivate", "AppType", "WaitResponseInterval", "fragmentSize", "defaultContentType",
      "sendDiscardMessage", "mandatoryUserId"}},
    {"zuz__STAPACARSService.json", {}},
    {"zuz__CustomizationManager.json", {"DefaultCustomization", "UpdateInterval"}},
    {"fpln__FplManager.json", {"FSA_FLTPLAN"}},
    {"preflight__PreflightBriefingManager.json", {"SaveHistory", "DeleteFilesAfterDays", "Path"}},
    {"dispatcher__DispatcherManager.json", {"updatesPeriod", "aircraftsAndFlights"}},
    {"sql__SqlLiteServer_factory-13.json", {"storage_type", "db_file_name"}},
    {"sql__SqlLiteServer_factory-14.json", {"storage_type", "db_file_name"}},
    {"LocatorGpsBuiltIn.json", {"DataPool"}},
    {"zuz__LoggerRotatingFileWriter_factory-41.json", {}},
    {"zuz__LoggerGraphicsWriter_factory-41.json", {"Format", "clearingThreshold", "clearingStep"}},
    {"LoggerLevels.json", {"MAIN", "AMQP", "SQLS", "FPLM", "ACRS"}},
};

TEST(ShippedServiceFilesTest, EveryFileTheStartUpReadsIsShippedWithItsKeys) {
    kivtest::TempPlatformFolders folders;
    // Puts the shipped files where the loader looks for defaults. Without the recursive option,
    // copy takes the files directly in the folder but not those in subfolders.
    std::filesystem::copy(kivtest::sourceDir() + "/configurations",
                          folders.folder(IPlatformHelpers::FOLDER_RESOURCES) + "configurations");
    for (const ShippedFile& file : kShippedFiles) {
        // A new capture for each file, so that a "not found" line can only belong to the file
        // being loaded.
        kivtest::CapturingLogWriter log;
        const zuz::ServiceProperties properties = loadServiceProperties(file.name);
        // A missing file yields an empty set instead of an exception. For the rows without keys,
        // only the log tells a missing file from an empty one.
        EXPECT_FALSE(log.contains("not found")) << file.name;
        for (const std::string& key : file.keys) {
            EXPECT_EQ(properties.count(key), 1u) << file.name << " lacks " << key;
        }
        if (file.keys.empty()) {
            EXPECT_TRUE(properties.empty()) << file.name << " holds keys nothing reads";
        }
    }
}

// The console's list is a few centimetres wide: its lines begin with the time and the
// module, not with the date, so that the text itself shows.
TEST(ShippedServiceFilesTest, TheOnScreenLogShowsTheTimeAndModuleBeforeTheText) {
    kivtest::TempPlatformFolders folders;
    std::filesystem::copy(kivtest::sourceDir() + "/configurations",
                          folders.folder(IPlatformHelpers::FOLDER_RESOURCES) + "configurations");
    zuz::ServiceProperties properties = loadServiceProperties("zuz__LoggerGraphicsWriter_factory-41.json");
    // Sets a level for CORE, the module that the message below is written under, at the same INFO
    // level.
    properties.emplace("VerbosityLevels", zuz::Any(zuz::ServiceProperties{{"CORE", zuz::Any("INFO")}}));
    Gui::LoggerGraphicsWriter writer;
    // The properties have to reach the writer before the message does, since the line layout under
    // test comes from them.
    writer.modified(properties);
    writer.write(zuz::LOG_INFO, zuz::moduleId("CORE"), "Flight plan requested.\n", "DAVI");
    std::vector<std::string> lines;
    writer.takeMessages([&lines](const std::string& line) { lines.push_back(line); });
    ASSERT_EQ(lines.size(), 1u);
    // regex_match has to cover the whole line, so a leading date, the "DAVI" argument or a kept
    // newline would fail it. A line such as "12:34:56 CORE Flight plan requested." passes.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"([0-9]{2}:[0-9]{2}:[0-9]{2} CORE Flight plan requested\.)")))
        << lines[0];
}

}  // namespace
}  // namespace shipped_service_files
