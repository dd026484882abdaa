// End-to-end case of a user-data folder that cannot be written: Kiv starts and runs without what needs the folder,
// and tells the crew which place refused.

#include "tests/support/Eventually.h"
#include "tests/support/e2e/E2eText.h"
#include "tests/support/e2e/KivEndToEndLimits.h"
#include "tests/support/e2e/KivEndToEndTest.h"
#include "tests/support/e2e/Program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace kivtest::e2e;

// Seen as an ordinary user whose user-data folder is root's: the briefing folder could not be made and Kiv ended
// at start. The tests run as root, whom no permission stops, so a file stands where the client's folder goes:
// every folder under it is refused as the root's folder refuses an ordinary user.
TEST_F(KivEndToEndTest, AUserDataFolderThatCannotBeWrittenNeverEndsKivAndTheCrewIsToldWhichPlaceRefused) {
    const fs::path inTheWay = home / "userdata" / "ZavaClient";
    fs::remove_all(inTheWay);
    std::ofstream(inTheWay) << "not a folder";
    auto kiv = startKiv();
    ASSERT_TRUE(kiv->started());
    ASSERT_TRUE(mainLoopStarted()) << readText(home / "kiv.out") << readText(log());
    const fs::path logs = home / "userdata";
    EXPECT_TRUE(kivtest::eventually([&] { return logsContain(logs, "Briefings are not stored: the crew is told"); },
                                    START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_TRUE(logsContain(logs, "Preflight briefings are not stored: " + inTheWay.string() + " cannot be written"))
        << readText(newestLog());

    closeKiv(*kiv);
    EXPECT_FALSE(logsContain(logs, "Application terminated by exception"));
    EXPECT_TRUE(fs::is_regular_file(inTheWay)) << "the user's file stays where it was";
}

}  // namespace
