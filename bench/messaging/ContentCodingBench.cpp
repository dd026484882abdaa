/*
 * Times EncodeContent and DecodeContent on one generated megabyte for each content type number
 * from 10000 to 10006, with both rates counted in plain bytes so that they compare directly.
 */
#include "messaging/coding/ContentCoding.h"
#include "messaging/coding/ContentType.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using zuz::com::DecodeContent;
using zuz::com::EncodeContent;

// A megabyte shaped like radar tiles: rows of small intensity values with
// empty stretches, so that the compressing codings see realistic redundancy.
std::vector<char> weatherLikeMegabyte() {
    std::vector<char> bytes(1 << 20);
    // The fixed seed makes every call return the same bytes, so runs and types compare on equal
    // input.
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        const std::size_t column = i % 512;
        // Rows are 512 bytes in bands of 40; every third band, starting with the first, stays
        // zero. Offset 20680 is row 40, column 200, so it carries data.
        const bool echo = (i / 512 / 40) % 3 != 0 && column > 100 && column < 400;
        // The shift leaves 0 to 15: column 200 gives 12, and with noise 7 the byte is 19 % 16 = 3.
        bytes[i] = echo ? static_cast<char>(((column / 16) + (noise >> 28)) % 16) : '\0';
    }
    return bytes;
}

void encodeBench(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    const std::vector<char> input = weatherLikeMegabyte();
    std::vector<char> output;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EncodeContent(input, output, type));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
    state.SetLabel(zuz::com::contentTypeName(type));
}

void decodeBench(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    const std::vector<char> plain = weatherLikeMegabyte();
    std::vector<char> coded;
    // Coded once before the loop, so only decoding is timed.
    EncodeContent(plain, coded, type);
    std::vector<char> output;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeContent(coded, output, type));
    }
    // Throughput counts the plain bytes produced.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(plain.size()));
    state.SetLabel(zuz::com::contentTypeName(type));
}

}  // namespace

// Both ends are included, giving seven runs.
BENCHMARK(encodeBench)->DenseRange(10000, 10006)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeBench)->DenseRange(10000, 10006)->Unit(benchmark::kMillisecond);
