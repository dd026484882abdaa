// PreflightBriefingManager -> EfbClient -> in-process link -> a briefing service
// answering with a zip package -> EfbClient -> ProcessPreflightBriefing.
#include "framework/notifications/NotificationManager.h"
#include "messaging/efb/EfbClient.h"
#include "messaging/payloads/FlightPayloads.h"
#include "messaging/payloads/JsonMembers.h"
#include "services/briefing/PreflightBriefingManager.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/ZipBuilder.h"
#include "tools/groundsim/lib/LoopbackLink.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

/// Answers each briefing request (type 19) with a package named after the
/// flight it names, and the two time headers.
class BriefingService final : public zuz::com::IComDelegate {
public:
    explicit BriefingService(const kivtest::TempDir& scratch) : mScratch(scratch) {}

    void setEnd(zuz::com::IAbstractComAdapter* end) { mEnd = end; }
    int requests() const { return mRequests.load(); }

    void onMessage(zuz::com::IAbstractComAdapter*, const zuz::com::Message& request) override {
        if (request.mMessageType != 19) {
            return;
        }
        ++mRequests;
        zuz::com::JsonDocument json;
        zuz::com::UniqueFlight flight;
        if (zuz::com::StringToJson(request.getPayloadText(), json)) {
            zuz::com::DecodeUniqueFlight(json, flight);
        }
        const std::string name = flight.FlightID + "_" + flight.DepartureAirport + "_" + flight.DepartureDate + ".pdf";
        const auto file = mScratch / "reply.zip";
        kivtest::ZipBuilder().add(name, "%PDF for " + flight.FlightID).write(file.string());
        auto* meta = new zuz::com::Message::AbstractMetaData();
        meta->mHeaders = {{"issueTime", "2026-12-10 05:00:00"}, {"preflightTime", "06:15:00"}};
        zuz::com::Message reply(20, kivtest::readFile(file), meta, true);
        reply.mCorrelationId = request.mCorrelationId;
        reply.mRequestMetaData = request.mMetaData;
        mEnd->PublishMessage(reply);
    }
    void onComEvent(int, const std::string&) override {}

private:
    const kivtest::TempDir& mScratch;
    zuz::com::IAbstractComAdapter* mEnd = nullptr;
    std::atomic<int> mRequests{0};
};

TEST(PreflightBriefingLoopbackTest, RequestedBriefingIsStoredAndFound) {
    kivtest::TempPlatformFolders folders;
    kivtest::TempDir scratch;
    zuz::NotificationManager notifications;
    kivtest::NotificationRecorder recorded(notifications, {"PreflightBriefing received"});
    BriefingService service(scratch);
    groundsim::LoopbackLink link;
    zuz::com::EfbClient client;
    preflight::PreflightBriefingManager manager;

    link.connect(&client, &service);
    service.setEnd(&link.serverEnd());
    client.setComAdapter(&link.clientEnd());
    client.setNotificationManager(&notifications);
    client.setPreflightBriefingDelegate(&manager);
    client.activate(zuz::ServiceProperties());

    manager.setNotificationManager(&notifications);
    manager.setEfbClient(&client);
    const zuz::ServiceProperties props = {{"Path", std::string("ZavaClient/PreflightBriefing/")}};
    manager.activate(&props);

    const zuz::com::UniqueFlight flight("AY123", "2026-12-10", "0700", "EFHK");
    manager.requestPreflightBriefing(flight);
    ASSERT_TRUE(recorded.waitFor("PreflightBriefing received", 1));
    const std::string stored = folders.folder(2) + "ZavaClient/PreflightBriefing/AY123_EFHK_2026-12-10.pdf";
    EXPECT_EQ(recorded.posted().front().content, stored);
    EXPECT_EQ(service.requests(), 1);

    const auto found = manager.findLatestBriefing(flight);
    EXPECT_EQ(found.path, stored);
    EXPECT_EQ(kivtest::readFile(found.path), "%PDF for AY123");
    EXPECT_EQ(found.issueTime, "2026-12-10 05:00:00");
    EXPECT_EQ(found.preflightTime, "06:15:00");

    manager.deactivate();
    client.DestroyThread();
}

}  // namespace
