#pragma once

#include "navdata/sql/SqlLiteServer.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"
#include "tools/navdb/NavDbGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kivtest {

/// A generated navigation database in a temporary folder, served as the master database.
class NavDatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override { serve(navdb::GeneratorOptions{}); }

    void serve(const navdb::GeneratorOptions& options, const std::string& fileName = "nav.sqlite3") {
        server.reset();
        navdb::generateDatabase((dir / fileName).string(), options);
        open(fileName);
    }

    /// Serves a database file of the folder.
    void open(const std::string& fileName) {
        server.reset();
        server = std::make_unique<sql::SqlLiteServer>([this](int) { return dir.str(); });
        zuz::ServiceProperties properties;
        properties["db_file_name"] = fileName;
        ASSERT_TRUE(server->activate(properties));
    }

    TempDir dir;
    CapturingLogWriter log{zuz::LOG_WARN};
    std::unique_ptr<sql::SqlLiteServer> server;
};

}  // namespace kivtest
