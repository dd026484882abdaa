// One producer update plus one consumer update of a single item, in ns per
// update pair; the argument is the number of extra threads that keep reading
// the same data id meanwhile.
#include "PeltoCore/PeltoSer/DataPool/include/DataPool.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpConsumer.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpProducer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using zuz::DpConsumer;
using zuz::DpProducer;

// Readers that update their own consumer of the data id until stopped.
class BackgroundReaders {
public:
    /// The last argument only names the value type.
    template <typename T>
    BackgroundReaders(zuz::DataPool& pool, int count, const char* typeName, const std::string& dataId, T*) {
        for (int i = 0; i < count; ++i) {
            auto consumer = std::make_shared<DpConsumer>();
            consumer->connect("Reader" + std::to_string(i), &pool);
            auto value = std::make_shared<T>();
            consumer->add(value, typeName, "value", typeName, dataId);
            mThreads.emplace_back([this, consumer, value] {
                while (!mStop.load(std::memory_order_relaxed)) {
                    consumer->update();
                    benchmark::DoNotOptimize(*value);
                }
            });
        }
    }
    ~BackgroundReaders() {
        mStop = true;
        for (auto& thread : mThreads) {
            thread.join();
        }
    }

private:
    std::atomic<bool> mStop{false};
    std::vector<std::thread> mThreads;
};

template <typename T>
void runProducerConsumer(benchmark::State& state, const char* typeName, T first, T second) {
    zuz::DataPool pool;
    auto producer = std::make_shared<DpProducer>();
    producer->connect("Producer", &pool);
    auto consumer = std::make_shared<DpConsumer>();
    consumer->connect("Consumer", &pool);

    // Factories of the types the producer does not bring itself.
    zuz::DpProducerItemFactory<double, double, zuz::TYPE_DOUBLE, zuz::TYPE_DOUBLE> doubles;
    producer->addFactory(&doubles);

    auto produced = std::make_shared<T>(first);
    auto consumed = std::make_shared<T>();
    producer->add(produced, typeName, "produced", typeName, "bench.Value");
    consumer->add(consumed, typeName, "consumed", typeName, "bench.Value");
    producer->update();

    const BackgroundReaders readers(pool, static_cast<int>(state.range(0)), typeName, "bench.Value",
                                    static_cast<T*>(nullptr));
    bool flip = false;
    for (auto _ : state) {
        *produced = flip ? first : second;
        flip = !flip;
        producer->update();
        consumer->update();
        benchmark::DoNotOptimize(*consumed);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DataPoolDouble(benchmark::State& state) {
    runProducerConsumer<double>(state, zuz::TYPE_DOUBLE, 47.464722, 8.549167);
}

void BM_DataPoolString(benchmark::State& state) {
    runProducerConsumer<std::string>(state, zuz::TYPE_STRING, std::string("EDDF 121250Z 24012KT 9999 FEW030"),
                                     std::string("LSZH 121250Z 27008KT CAVOK 08/02"));
}

BENCHMARK(BM_DataPoolDouble)->ArgName("readers")->Arg(0)->Arg(4)->UseRealTime();
BENCHMARK(BM_DataPoolString)->ArgName("readers")->Arg(0)->Arg(4)->UseRealTime();

}  // namespace
