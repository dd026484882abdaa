#include "Zava/Zava_Main/interfaces/ApplicationMode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

// The mode text is written by the thread that delivers a customization change
// and read by the toolkit on the GUI thread at any moment.
TEST(ApplicationModeThreads, TheGuiThreadReadsOnlyWholeModesWhileAnotherThreadChangesThem) {
    std::atomic<bool> stop{false};
    std::thread customization([&stop] {
        for (int i = 0; !stop.load(); ++i) {
            setApplicationModeText(i % 2 == 0 ? "dispatcher" : "pilot");
        }
    });
    bool sawDispatcher = false;
    bool sawPilot = false;
    std::optional<std::string> torn;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(sawDispatcher && sawPilot) && !torn && std::chrono::steady_clock::now() < deadline) {
        const std::string mode = applicationModeText();
        if (!(mode.empty() || mode == "dispatcher" || mode == "pilot")) {
            torn = mode;
        }
        const bool dispatcher = isDispatcherMode();
        sawDispatcher = sawDispatcher || dispatcher;
        sawPilot = sawPilot || (!dispatcher && applicationModeText() == "pilot");
    }
    stop = true;
    customization.join();
    setApplicationModeText("");
    EXPECT_EQ(torn, std::nullopt);
    EXPECT_TRUE(sawDispatcher);
    EXPECT_TRUE(sawPilot);
}

}  // namespace
