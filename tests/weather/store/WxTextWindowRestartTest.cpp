#include "tests/weather/store/WxStoreFixture.h"

#include "messaging/payloads/DispatcherPayloads.h"

#include <map>
#include <set>
#include <string>

namespace wxstoretest {
namespace {

/// SIGMETs and TAFs are asked for from 1970 up to the moment, and the ground answers each request with that
/// window as the frame, under the issue of 1970: a frame some 490 000 hours long. A restart must find every
/// such frame again, tell the ground the same of it and ask the same of it as the run that stored it.
class WxTextWindowRestartTest : public WxStoreTest {
protected:
    static constexpr const char* kProducts[] = {"Sigmetsi", "Tafsi"};

    /// The reply to a request for the window (1970, to): a coverage tile and one airport of each product.
    static kivtest::WxPackageBuilder reply(std::int64_t to) {
        kivtest::WxPackageBuilder package;
        for (const char* product : kProducts) {
            const std::string stamp = " " + std::to_string(to);
            package.tile(product, 0, 0, to, {"24-3", std::string(product) + " 24-3" + stamp, false, "", "", ""})
                .fragment(product, 0, 0, to, {"EDDF", std::string(product) + " EDDF" + stamp, false, "", "", ""});
        }
        return package;
    }

    /// The downloader's request at the moment: the window from 1970 under the issue of that window.
    static WxDescriptorSet request(std::int64_t now) {
        WxDescriptorSet set;
        for (const char* product : kProducts) {
            WxFrame frame;
            frame.tiles["24-3"] = WxTileEntry();
            frame.fragments["EDDF"] = WxTileEntry();
            WxIssue issue;
            issue[WxTimeRange(0, now)] = frame;
            WxProductIssues issues;
            issues.mergeIssue(WxTimeRange(0, now), issue, std::string());
            set.mergeProduct(product, issues);
        }
        return set;
    }

    /// "<product> <validity> <file>" for every stored file of the text products: what the SIGMET layer and the
    /// airport pop-ups read.
    std::set<std::string> storedFiles(Zava::WxDescriptorManager& manager) {
        std::set<std::string> files;
        EXPECT_EQ(manager.lock(), 0);
        for (const char* product : kProducts) {
            const auto found = manager.getStore().find(product);
            if (found == manager.getStore().end()) {
                continue;
            }
            for (const auto& [key, issue] : found->second) {
                for (const auto& [validity, frame] : issue) {
                    for (const auto* entries : {&frame.tiles, &frame.fragments}) {
                        for (const auto& [id, entry] : *entries) {
                            files.insert(std::string(product) + " " + std::to_string(validity.start) + "-" +
                                         std::to_string(validity.end) + " " + entry.file);
                        }
                    }
                }
            }
        }
        manager.unlock();
        return files;
    }

    /// "<product> <window> tile:<id>" / "fragment:<id>" for everything the store would ask for again.
    static std::set<std::string> asked(Zava::WxDescriptorManager& manager, const WxDescriptorSet& wanted) {
        WxDescriptorSet missing;
        EXPECT_EQ(manager.selectMissing(wanted, missing, 0), 0);
        std::set<std::string> lines;
        for (const auto& [product, issues] : missing) {
            for (const auto& [key, issue] : issues) {
                for (const auto& [validity, frame] : issue) {
                    const std::string prefix = product + " " + std::to_string(validity.start) + "-" +
                                               std::to_string(validity.end) + " ";
                    for (const auto& [id, entry] : frame.tiles) lines.insert(prefix + "tile:" + id);
                    for (const auto& [id, entry] : frame.fragments) lines.insert(prefix + "fragment:" + id);
                }
            }
        }
        return lines;
    }

    /// The issue time each product's "WxState" names, from the notifications taken since `from`.
    std::map<std::string, std::int64_t> toldSince(std::size_t from) const {
        std::map<std::string, std::int64_t> told;
        const auto taken = notifications.taken();
        for (std::size_t i = from; i < taken.size(); ++i) {
            zuz::com::AocEfbStateNotification state;
            EXPECT_TRUE(zuz::com::DecodeAocEfbStateNotification(taken[i].second, state)) << taken[i].second;
            told[state.subType] = state.issueTime;
        }
        return told;
    }
};

TEST_F(WxTextWindowRestartTest, SigmetsAndTafsStoredFrom1970AreFoundToldAndAskedAsBeforeAfterRestarts) {
    auto manager = makeManager();
    clock.set(T - 3600);
    store(*manager, reply(T - 3600));
    clock.set(T);
    store(*manager, reply(T));
    clock.set(T + 600);

    const std::set<std::string> files = storedFiles(*manager);
    ASSERT_EQ(files.size(), 8u) << "two windows of two products, a tile and an airport each";
    const std::map<std::string, std::int64_t> told = toldSince(0);
    EXPECT_EQ(told.at("Sigmetsi"), T);
    EXPECT_EQ(told.at("Tafsi"), T);
    const std::set<std::string> askedBefore = asked(*manager, request(T + 600));
    EXPECT_FALSE(askedBefore.empty());

    // The second restart sees what the first one left on disk: nothing it kept may have been deleted at its end.
    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        manager.reset();
        const std::size_t before = notifications.taken().size();
        manager = makeManager();
        manager->purge();

        EXPECT_EQ(storedFiles(*manager), files) << "every SIGMET and TAF file is there to be shown";
        const std::map<std::string, std::int64_t> rebuilt = toldSince(before);
        ASSERT_EQ(rebuilt.count("Sigmetsi"), 1u);
        ASSERT_EQ(rebuilt.count("Tafsi"), 1u);
        EXPECT_EQ(rebuilt.at("Sigmetsi"), T);
        EXPECT_EQ(rebuilt.at("Tafsi"), T);
        EXPECT_EQ(asked(*manager, request(T + 600)), askedBefore);
    }
}

}  // namespace
}  // namespace wxstoretest
