/*
 * Sets up a complete run of the process-wide services for one test: temporary folders, a generated
 * navigation database, property files, and a log the test can read back. The constructor fills the
 * folders, a test then calls build() to create the services, and the destructor takes them down
 * while the folders and the log still exist. By default build() swaps the two broker transports
 * for fakes that report into one shared event object, and keeps plain pointers to them for the
 * test to drive.
 */
#pragma once

#include "PeltoCore/PeltoSer/include/JsonProps.h"
#include "Zava/Zava_Main/Services.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/config/IZavaConfigManager.h"
#include "messaging/efb/EfbClient.h"
#include "tests/Zava/Zava_Main/support/FakeManagedComAdapter.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempPlatformFolders.h"
#include "tools/navdb/NavDbGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kivtest {

/// Each test builds the process-wide services in its own folders and current
/// folder (the application state lives there) and destroys them at its end.
class ServicesFixture : public ::testing::Test {
protected:
    /// Response time-outs that tell which fake transport the EFB client uses.
    static constexpr double kAmqpTimeout = 111.0;
    static constexpr double kAcarsTimeout = 666.0;

    ServicesFixture() {
        navdb::generateDatabase(userData("nav.sqlite3"), navdb::GeneratorOptions{});
        writeProperties("sql__SqlLiteServer_factory-14.json",
                        {{"storage_type", "userdata"}, {"db_file_name", "nav.sqlite3"}});
        writeProperties("sql__SqlLiteServer_factory-13.json",
                        {{"storage_type", "userdata"}, {"db_file_name", "flightnumbers.sqlite3"}});
    }

    ~ServicesFixture() override {
        Services::destroyInstance();
        releaseAppConfigManager();
    }

    // Joined without a separator, so the folder text itself has to end with one.
    std::string userData(const std::string& name) const { return folders.folder(1) + name; }

    /// A user copy of a service property file.
    void writeProperties(const std::string& fileName, const zuz::ServiceProperties& properties) const {
        zuz::writePropertiesToJsonFile(userData(fileName), properties);
    }

    /// The services with fake transports (real ones when real is set).
    Services& build(bool real = false) {
        // Starting from the real makers means that only amqp and acars are replaced below. With
        // real set, neither lambda is installed and both fake pointers stay null.
        Services::ComAdapterMakers makers = Services::ComAdapterMakers::real();
        if (!real) {
            makers.amqp = [this] {
                auto adapter = std::make_unique<FakeManagedComAdapter>("amqp", events, kAmqpTimeout);
                // Taken before the return hands ownership away. The pointer is valid only while
                // that adapter lives, and a second call of the maker overwrites it.
                amqp = adapter.get();
                return adapter;
            };
            makers.acars = [this] {
                auto adapter = std::make_unique<FakeManagedComAdapter>("acars", events, kAcarsTimeout);
                acars = adapter.get();
                return adapter;
            };
        }
        services = Services::createInstance(makers);
        services->getEfbClient()->mClassThreadSleep = std::chrono::milliseconds(20);
        return *services;
    }

    ServicesSettings settings(bool groundServices = true) const {
        ServicesSettings result;
        result.clientFolder = folders.folder(2) + "client/";
        result.preflightBriefingFolder = folders.folder(2) + "briefings/";
        result.groundServicesEnabled = groundServices;
        return result;
    }

    /// The services named by the core's step lines ("Activating X"), in order.
    std::vector<std::string> steps(const std::string& step) const {
        std::vector<std::string> names;
        // The trailing space ends the step word: for "Activating", the line "Activating X\n" gives
        // "X", while "Deactivating X" fails the match at position 0.
        const std::string prefix = step + " ";
        for (const auto& line : log.lines()) {
            if (line.module == zuz::moduleId("CORE") && line.text.rfind(prefix, 0) == 0) {
                std::string name = line.text.substr(prefix.size());
                while (!name.empty() && name.back() == '\n') name.pop_back();
                names.push_back(name);
            }
        }
        return names;
    }

    TempPlatformFolders folders;
    // Has to stay below folders, which it reads when it is initialized; it is also destroyed
    // before them.
    ScopedWorkingFolder working{folders.root().path()};
    CapturingLogWriter log{zuz::LOG_DEBG};
    std::shared_ptr<AdapterEvents> events = std::make_shared<AdapterEvents>();
    FakeManagedComAdapter* amqp = nullptr;
    FakeManagedComAdapter* acars = nullptr;
    Services* services = nullptr;

private:
};

}  // namespace kivtest
