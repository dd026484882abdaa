#include "services/dispatcher/PacedResend.h"

#include "tests/support/Eventually.h"
#include "tests/support/FakeTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace dispatcher {
namespace {

constexpr std::int64_t kStart = 1700000000;

/// One word to the pacer at a second of the clock.
struct Word {
    std::int64_t at;
    enum { LostWhileConnected, ConnectionBack, Cancel } what;
};

struct PacingCase {
    const char* name;
    std::vector<Word> words;
    /// The seconds at which it sent again, over the first 30 s.
    std::vector<std::int64_t> sentAt;
};

void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }

class PacedResendTest : public ::testing::TestWithParam<PacingCase> {
protected:
    PacedResendTest() { pacer.mLookPeriod = std::chrono::milliseconds(1); }

    std::vector<std::int64_t> sent() const {
        std::lock_guard lock(mMutex);
        return mSent;
    }

    kivtest::FakeTime clock{kStart};
    mutable std::mutex mMutex;
    std::vector<std::int64_t> mSent;
    PacedResend pacer{"PacedResendTest", [this] {
                          std::lock_guard lock(mMutex);
                          mSent.push_back(clock.now() - kStart);
                          return true;
                      }};
};

TEST_P(PacedResendTest, SendsAgainOnceTheConnectionIsBackAndNeverWithinThePauseOfTheLast) {
    const std::vector<Word>& words = GetParam().words;
    auto next = words.begin();
    for (std::int64_t second = 0; second <= 30; ++second) {
        for (; next != words.end() && next->at == second; ++next) {
            switch (next->what) {
            case Word::LostWhileConnected: pacer.lostWhileConnected(); break;
            case Word::ConnectionBack: pacer.connectionBack(); break;
            case Word::Cancel: pacer.cancel(); break;
            }
        }
        ASSERT_TRUE(kivtest::eventually([&] { return !pacer.isDueOrSending(); })) << second;
        clock.advance(1);
    }
    EXPECT_EQ(sent(), GetParam().sentAt);
}

INSTANTIATE_TEST_SUITE_P(
    Words, PacedResendTest,
    ::testing::Values(
        PacingCase{"LostWhileConnectedWaitsThePause", {{0, Word::LostWhileConnected}}, {5}},
        PacingCase{"ConnectionBackSendsAtOnce", {{3, Word::ConnectionBack}}, {3}},
        PacingCase{"ConnectionBackWithinThePauseWaitsForItsEnd",
                   {{0, Word::ConnectionBack}, {2, Word::ConnectionBack}, {4, Word::ConnectionBack}},
                   {0, 5}},
        PacingCase{"AConnectionThatFlapsEverySecond",
                   {{0, Word::ConnectionBack}, {1, Word::ConnectionBack}, {2, Word::ConnectionBack},
                    {3, Word::ConnectionBack}, {4, Word::ConnectionBack}, {5, Word::ConnectionBack},
                    {6, Word::ConnectionBack}, {7, Word::ConnectionBack}, {8, Word::ConnectionBack},
                    {9, Word::ConnectionBack}, {10, Word::ConnectionBack}, {11, Word::ConnectionBack}},
                   {0, 5, 10, 15}},
        PacingCase{"ConnectionBackBeforeThePauseOfALossEndsSendsAtOnce",
                   {{0, Word::LostWhileConnected}, {2, Word::ConnectionBack}},
                   {2}},
        PacingCase{"CancelledNothingGoes", {{0, Word::LostWhileConnected}, {1, Word::Cancel}}, {}}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.name); });

TEST(PacedResendWithNothingOwedTest, ASendingThatSentNothingDoesNotStartThePause) {
    kivtest::FakeTime clock{kStart};
    std::atomic<bool> owed{false};
    std::atomic<int> sent{0};
    PacedResend pacer("PacedResendTest", [&] {
        if (!owed.exchange(false)) return false;
        ++sent;
        return true;
    });
    pacer.connectionBack();
    owed = true;
    clock.advance(1);
    pacer.connectionBack();
    EXPECT_EQ(sent.load(), 1);
}

}  // namespace
}  // namespace dispatcher
