#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpConsumer.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpProducer.h"
#include "PeltoCore/PeltoSer/DataPool/include/DataPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zuz {
namespace {

constexpr int kUpdates = 4000;

std::string tagOf(int i) {
    // Long enough to leave the small-string buffer, so a torn copy would show.
    const std::string half = std::to_string(i) + std::string(40, '.');
    return half + "|" + half;
}

// One producer and two consumers on their own threads: every value a consumer
// sees is whole (a pair with its own flag, a text with both halves equal) and
// never older than one it saw before; at the end both see the last value.
TEST(DpThreadsTest, ProducerAndTwoConsumersExchangeWholeValues) {
    DataPool pool;
    DpProducerItemFactory<DpPairDoubleBool, DpPairDoubleBool, TYPE_PAIR_DOUBLE_BOOL, TYPE_PAIR_DOUBLE_BOOL> pairs;
    auto producer = std::make_shared<DpProducer>();
    producer->addFactory(&pairs);
    producer->connect("Producer", &pool);
    auto position = std::make_shared<DpPairDoubleBool>(0.0, true);
    auto tag = std::make_shared<std::string>(tagOf(0));
    auto countText = std::make_shared<std::string>("0");
    producer->add(position, TYPE_PAIR_DOUBLE_BOOL, "position", TYPE_PAIR_DOUBLE_BOOL, "position.Test");
    producer->add(tag, TYPE_STRING, "tag", TYPE_STRING, "tag.Test");
    producer->add(countText, TYPE_STRING, "countText", TYPE_INT, "count.Test");
    producer->update();

    std::atomic<int> failures{0};
    auto consume = [&](const std::string& name) {
        auto consumer = std::make_shared<DpConsumer>();
        consumer->connect(name, &pool);
        auto seenPosition = std::make_shared<DpPairDoubleBool>();
        auto seenTag = std::make_shared<std::string>();
        auto seenCount = std::make_shared<int>();
        consumer->add(seenPosition, TYPE_PAIR_DOUBLE_BOOL, "p", TYPE_PAIR_DOUBLE_BOOL, "position.Test");
        consumer->add(seenTag, TYPE_STRING, "t", TYPE_STRING, "tag.Test");
        consumer->add(seenCount, TYPE_INT, "c", TYPE_INT, "count.Test");
        double lastPosition = -1;
        int lastCount = -1;
        while (lastPosition < kUpdates || lastCount < kUpdates) {
            consumer->update();
            const auto& [value, flag] = *seenPosition;
            const bool wholePair = flag == (static_cast<int>(value) % 2 == 0);
            const std::size_t bar = seenTag->find('|');
            const bool wholeTag =
                bar != std::string::npos && seenTag->substr(0, bar) == seenTag->substr(bar + 1);
            if (!wholePair || !wholeTag || value < lastPosition || *seenCount < lastCount) {
                ++failures;
                return;
            }
            lastPosition = value;
            lastCount = *seenCount;
        }
    };
    std::thread first(consume, "First");
    std::thread second(consume, "Second");
    std::thread producing([&] {
        for (int i = 1; i <= kUpdates; ++i) {
            *position = {static_cast<double>(i), i % 2 == 0};
            *tag = tagOf(i);
            *countText = std::to_string(i);
            producer->update();
        }
    });
    producing.join();
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace zuz
