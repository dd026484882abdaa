/*
 * Checks how a service's class name becomes a JSON file name, where that file is looked for, and
 * how unusable content turns into a ConfigurationError. The fixture's tests put files into
 * temporary user data and resource folders, call loadServiceProperties, and then compare both the
 * returned properties and the captured log lines. The user copy is tried first and the file under
 * "configurations" second, with no merging of the two. The remaining tests need no folders: they
 * hand callbacks to applyServiceProperties, which runs them and rethrows a failed setting as an
 * error naming the file.
 */
#include "framework/platform/ServicePropertyFiles.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "framework/platform/ConfigurationError.h"
#include "framework/platform/PlatformHelpers.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>

namespace {

TEST(ServicePropertyFilesTest, FileNamesFollowTheClassName) {
    // Each "::" turns into two underscores, and a name without one stays as it is. The optional
    // number is put before the extension, so "sql::SqlLiteServer" with 13 gives
    // "sql__SqlLiteServer_factory-13.json".
    EXPECT_EQ(serviceFileName("zuz::com::AmqpComAdapter"), "zuz__com__AmqpComAdapter.json");
    EXPECT_EQ(serviceFileName("LocatorGpsBuiltIn"), "LocatorGpsBuiltIn.json");
    EXPECT_EQ(serviceFileName("sql::SqlLiteServer", 13), "sql__SqlLiteServer_factory-13.json");
    EXPECT_EQ(serviceFileName("zuz::LoggerRotatingFileWriter", 41), "zuz__LoggerRotatingFileWriter_factory-41.json");
}

class ServicePropertyFilesFolders : public ::testing::Test {
protected:
    kivtest::TempPlatformFolders folders;
    kivtest::CapturingLogWriter log;
    const std::string name = "fpln__FplManager.json";

    // The name is appended without a separator, which relies on folder() returning a string that
    // already ends in one.
    std::filesystem::path userCopy() const { return folders.folder(IPlatformHelpers::FOLDER_USER_DATA) + name; }
    std::filesystem::path installed() const {
        // create_directories succeeds quietly when the folder is already there, so installed() can
        // be called repeatedly in one test, as the loop over broken contents does.
        std::filesystem::create_directories(folders.folder(IPlatformHelpers::FOLDER_RESOURCES) + "configurations");
        return folders.folder(IPlatformHelpers::FOLDER_RESOURCES) + "configurations/" + name;
    }
};

TEST_F(ServicePropertyFilesFolders, UserCopyWinsAndTheDefaultIsNotRead) {
    kivtest::writeFile(userCopy(), R"({"a": 1})");
    // Deliberately malformed: parsing it would raise, so a normal return shows that the default
    // was left alone once a user copy was found.
    kivtest::writeFile(installed(), R"({"b": 2, broken)");
    const auto props = loadServiceProperties(name);
    EXPECT_EQ(props.size(), 1u);
    EXPECT_EQ(props.at("a").ToString(), "1");
    EXPECT_TRUE(log.contains("Using user config fpln__FplManager.json.\n"));
    EXPECT_FALSE(log.contains(folders.root().str())) << "log lines name the file, not its folder";
}

TEST_F(ServicePropertyFilesFolders, OnlyTheDefault) {
    kivtest::writeFile(installed(), R"({"b": "x"})");
    const auto props = loadServiceProperties(name);
    EXPECT_EQ(props.at("b").ToString(), "x");
    // The default is used without either message: one is kept for the user copy, the other for the
    // case where both files are absent.
    EXPECT_FALSE(log.contains("Using user config"));
    EXPECT_FALSE(log.contains("not found"));
}

TEST_F(ServicePropertyFilesFolders, NeitherGivesAnEmptySetAndAnError) {
    const auto props = loadServiceProperties(name);
    EXPECT_TRUE(props.empty());
    ASSERT_FALSE(log.lines().empty());
    // A missing file is logged as an error but does not raise; the caller goes on with an empty
    // set. The error has to be the last line logged.
    EXPECT_EQ(log.lines().back().level, zuz::LOG_ERROR);
    EXPECT_EQ(log.lines().back().text, "Config fpln__FplManager.json not found.\n");
}

TEST_F(ServicePropertyFilesFolders, EmptyUserCopyHidesTheDefaultsKeys) {
    kivtest::writeFile(userCopy(), "{}");
    // If the two files were merged key by key, "b" would show up here. An existing user copy
    // replaces the default as a whole, even when it holds nothing.
    kivtest::writeFile(installed(), R"({"b": 2})");
    EXPECT_TRUE(loadServiceProperties(name).empty());
}

TEST_F(ServicePropertyFilesFolders, UnreadableFilesRaiseNamingTheFile) {
    // The first text breaks off after the colon and is no valid JSON. The second is valid JSON,
    // but an array instead of an object with keys. Both have to raise.
    for (const std::string& content : {std::string(R"({"a": )"), std::string("[1, 2]")}) {
        kivtest::writeFile(installed(), content);
        try {
            (void)loadServiceProperties(name);
            // ADD_FAILURE records the failure without leaving the test, so the second content is
            // still tried.
            ADD_FAILURE() << "no exception for " << content;
        } catch (const zuz::BaseException& e) {
            EXPECT_NE(e.message().find(name), std::string::npos) << e.message();
        }
    }
}

TEST_F(ServicePropertyFilesFolders, AFileThatDoesNotParseIsNamedWithTheParsersWordsLineAndColumnOnOneLogLineEach) {
    kivtest::writeFile(userCopy(), "{\n  \"Host\": \"localhost\",\n  \"Port\" 5672\n}\n");
    try {
        (void)loadServiceProperties(name);
        ADD_FAILURE() << "no exception";
    } catch (const zuz::ConfigurationError& e) {
        EXPECT_EQ(e.fileName(), name);
        EXPECT_EQ(e.message(), "Config fpln__FplManager.json cannot be read (" + userCopy().string() +
                                   "): Json parse error at line 3, column 10: Missing a colon after a name of object "
                                   "member.\n");
    }
    ASSERT_FALSE(log.lines().empty());
    for (const auto& line : log.lines()) {
        // The closing newline is cut off first, so that any newline found in the rest is one that
        // would split the entry over two lines.
        const std::string text = line.text.substr(0, line.text.size() - 1);
        EXPECT_EQ(line.text.back(), '\n') << line.text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << "one stamped line each: " << line.text;
        // A line holding just the prefix would mean that the message had been logged apart from
        // it.
        EXPECT_NE(text, "Throwing exception: ") << line.text;
    }
    EXPECT_TRUE(log.contains("Throwing exception: Config fpln__FplManager.json cannot be read")) << log.all();
}

TEST_F(ServicePropertyFilesFolders, AFifoOrFolderIsAConfigurationErrorNamingTheFileAndWhatIsWrong) {
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        // Both passes use the same path, so the FIFO of the first has to go before the folder can
        // be created. On the first pass there is nothing to remove, which is no error.
        std::filesystem::remove_all(userCopy());
        if (fifo) {
            // An ordinary blocking open of a FIFO for reading waits until a writer appears, and
            // none does here. The loader therefore has to notice the file type without waiting, or
            // this test would hang.
            ASSERT_EQ(::mkfifo(userCopy().c_str(), 0600), 0);
        } else {
            std::filesystem::create_directory(userCopy());
        }
        try {
            (void)loadServiceProperties(name);
            ADD_FAILURE() << "no exception";
        } catch (const zuz::ConfigurationError& e) {
            EXPECT_EQ(e.fileName(), name);
            EXPECT_NE(e.message().find("Config fpln__FplManager.json cannot be read"), std::string::npos) << e.message();
            EXPECT_NE(e.message().find("it is no regular file"), std::string::npos) << e.message();
        }
    }
}

TEST_F(ServicePropertyFilesFolders, AUserCopyThatIsAFolderCountsAsExistingAndRaises) {
    std::filesystem::create_directory(userCopy());
    // A valid default is in place, so falling back to it would return normally and end in the
    // ADD_FAILURE below.
    kivtest::writeFile(installed(), R"({"b": 2})");
    try {
        (void)loadServiceProperties(name);
        ADD_FAILURE() << "no exception";
    } catch (const zuz::BaseException& e) {
        EXPECT_NE(e.message().find(name), std::string::npos) << e.message();
    }
    // The choice of the user copy is logged even though reading it then fails.
    EXPECT_TRUE(log.contains("Using user config fpln__FplManager.json."));
}

TEST(ServicePropertyFilesTest, ASettingThatCannotBeUsedIsAConfigurationErrorNamingTheFile) {
    // Both values have a type other than the one the cases ask for: the port is a text, and ssl is
    // a whole number.
    const zuz::ServiceProperties props{{"port", std::string("5671")}, {"ssl", 1}};
    const std::string file = "zuz__com__AmqpComAdapter.json";
    // One row per kind of failure: a label for the trace, the callback that fails, and a text the
    // resulting message must contain. The callbacks hold props by reference, so props has to
    // outlive the table.
    const struct {
        const char* what;
        std::function<void()> use;
        const char* named;
    } cases[] = {
        {"typed getter", [&] { (void)zuz::getProperty<int>(props, "port", 0); }, "\"port\" needs a whole number"},
        {"cast", [&] { (void)zuz::any_cast<bool>(props.at("ssl")); }, "Failed to convert"},
        {"configuration error", [] { throw zuz::ConfigurationError("f.cpp", 1, "other.json", "Config other.json\n"); },
         "Config other.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kivtest::CapturingLogWriter log;
        try {
            applyServiceProperties(file, c.use);
            ADD_FAILURE() << "no exception";
        } catch (const zuz::ConfigurationError& e) {
            // A ConfigurationError thrown by the callback keeps the file it already names, here
            // "other.json". The other failures get the name passed to applyServiceProperties.
            EXPECT_EQ(e.fileName(), std::string(c.what) == "configuration error" ? "other.json" : file);
            EXPECT_NE(e.message().find(c.named), std::string::npos) << e.message();
            EXPECT_EQ(e.message().back(), '\n');
        }
    }
    // What is no fault of the file passes as it is.
    EXPECT_THROW(applyServiceProperties(file, [] { throw std::runtime_error("x"); }), std::runtime_error);
    // The same "port" value is fine when read as a text, so it is the requested type that decides,
    // not the key.
    EXPECT_NO_THROW(applyServiceProperties(file, [&] { (void)zuz::getProperty<std::string>(props, "port", ""); }));
}

TEST(ServicePropertyFilesTest, AMistypedSettingIsToldByItsKeyAndWhatItNeeds) {
    // Each value comes close to what is wanted but is not converted: 7 is no text, "5672" is no
    // number, and 1 is not taken for true.
    const zuz::ServiceProperties props{{"DefaultCustomization", 7}, {"port", std::string("5672")}, {"ssl", 1}};
    const struct {
        std::function<void()> read;
        const char* told;
    } cases[] = {
        {[&] { (void)zuz::getProperty<std::string>(props, "DefaultCustomization", ""); },
         "\"DefaultCustomization\" needs a text in double quotes"},
        {[&] { (void)zuz::getProperty<int>(props, "port", 0); }, "\"port\" needs a whole number"},
        {[&] { (void)zuz::getProperty<bool>(props, "ssl", false); }, "\"ssl\" needs true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        kivtest::CapturingLogWriter log;
        // The fixed beginning plus the row's own text makes up the entire message, which is
        // compared in full below, closing newline included.
        const std::string expected =
            std::string("Config zuz__com__AmqpComAdapter.json holds a setting that cannot be used: ") + c.told;
        try {
            applyServiceProperties("zuz__com__AmqpComAdapter.json", c.read);
            ADD_FAILURE() << "no exception";
        } catch (const zuz::ConfigurationError& e) {
            EXPECT_EQ(e.message(), expected + "\n");
        }
        EXPECT_TRUE(log.contains("Throwing exception: " + expected)) << log.all();
        // Looks for the message followed by a space, which is how further words on the same log
        // line would begin.
        EXPECT_EQ(log.all().find("Throwing exception: " + expected + " "), std::string::npos) << "nothing after it";
    }
}

}  // namespace
