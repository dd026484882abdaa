#include "PeltoCore/PeltoSer/DataPool/include/IDataPoolDataRef.h"
#include "tests/PeltoCore/DataPool/DataPoolTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zuz {
namespace {

// Clients bind, read, write and release the same few data ids from several
// threads while another thread reads the statistics: a break of the lock order
// would deadlock here, a lifetime fault shows in the sanitizer build.
TEST(DataPoolConcurrencyTest, RegistrationReleaseAndTrafficInterleave) {
    DataPool pool;  // no event service: the service itself is not thread-safe
    constexpr int kClients = 4;
    constexpr int kRounds = 300;
    const std::vector<std::string> ids{"a", "b"};
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < kClients; ++t) {
        threads.emplace_back([&, t] {
            IDataAccessor* client = pool.registerClient("client" + std::to_string(t));
            for (int round = 0; round < kRounds; ++round) {
                const std::string& id = ids[static_cast<std::size_t>(round + t) % ids.size()];
                DataRef<std::string> reader;
                client->registerRead(reader.holder(), id);
                DataRefWritable<std::string> writer;
                try {
                    client->registerReadWrite(writer.holder(), id);
                    writer.holder()->set(std::string(64, static_cast<char>('a' + t)));
                } catch (const DataPoolException& e) {
                    EXPECT_EQ(e.exType(), 0);
                }
                try {
                    const std::string value = reader.get();
                    // Never a mixture of two writers' texts.
                    EXPECT_TRUE(value.empty() || value == std::string(64, value.front()));
                    ++reads;
                } catch (const DataPoolException& e) {
                    EXPECT_EQ(e.exType(), 4);
                }
                if (round % 50 == 0) {
                    pool.unregisterClient(client);  // releases reader and writer
                    client = pool.registerClient("client" + std::to_string(t));
                }
            }
            pool.unregisterClient(client);
        });
    }
    std::thread statistics([&] {
        while (!done) {
            (void)pool.dump();
            (void)pool.getProducedDataIds();
            std::this_thread::yield();
        }
    });
    for (auto& thread : threads) {
        thread.join();
    }
    done = true;
    statistics.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_TRUE(pool.getDataIds().empty());
}

}  // namespace
}  // namespace zuz
