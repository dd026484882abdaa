// Reading a weather reply's "Descriptor.json" as the client's message thread does (every later
// reply waits for it): a real descriptor of the most tiles a reply may name, beside the costliest
// forms within the descriptor's bounds (each should cost no more per byte than the real one)
// and the forms beyond them, which are refused, beside a real reply of the size of the first.
// `log_lines` counts what the read logs.

#include "framework/logger/Logger.h"
#include "messaging/efb/WeatherReplyFrames.h"
#include "messaging/payloads/WxDescriptorBounds.h"
#include "messaging/payloads/WxDescriptorCodec.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/WxPackageBuilder.h"
#include "weather/records/WxProductCatalogue.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Bounds = zuz::com::WxDescriptorBounds;
constexpr std::int64_t kIssue = 1700000000;

// 19 products x 4 frames x 96 tiles, as a full "Descriptor.json" of every source.
std::string fullDescriptorText() {
    WxDescriptor descriptor;
    for (const auto& source : WxProductCatalogue::rows()) {
        WxIssue issue;
        for (int frameIndex = 0; frameIndex < 4; ++frameIndex) {
            WxFrame frame;
            for (int row = 0; row < 8; ++row) {
                for (int column = 0; column < 12; ++column) {
                    const std::string id = "2" + std::to_string(row) + "-" + std::to_string(column);
                    frame.mergeTile(
                        id, WxTileEntry(source.downloadName + "_" + id + "_" + std::to_string(frameIndex) + ".wdp",
                                        "data/" + source.downloadName, id + ".desc", "desc/" + source.downloadName));
                }
            }
            issue.mergeFrame(WxTimeRange(kIssue + frameIndex * 900, kIssue + (frameIndex + 1) * 900), frame);
        }
        WxProductIssues issues;
        issues.mergeIssue(WxTimeRange(kIssue), issue, source.downloadName);
        descriptor.mergeProduct(source.downloadName, issues);
    }
    zuz::com::JsonDocument document;
    document.SetObject();
    zuz::com::EncodeWxDescriptor(descriptor, document);
    return zuz::com::JsonToString(document);
}

void decodeWxDescriptorBench(benchmark::State& state) {
    const std::string text = fullDescriptorText();
    for (auto _ : state) {
        WxDescriptor descriptor;
        benchmark::DoNotOptimize(zuz::com::DecodeWxDescriptor(text, descriptor));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

/// Counts the lines the read logs, as the program's writer would take them.
std::string wrap(const std::string& products, const std::string& rest = {}) {
    return "{\"Weather\":{\"Products\":[" + products + "]" + rest + "}}";
}

std::string timeText(std::int64_t minutes) {
    return kivtest::WxPackageBuilder::timeText(kIssue + minutes * 60);
}

std::string joined(std::size_t count, const std::function<std::string(std::size_t)>& element) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) {
            text += ',';
        }
        text += element(i);
    }
    return text;
}

/// Products of the catalogue, each with its share of `count` elements that `element` writes.
std::string spreadOverProducts(std::size_t count, const char* member,
                               const std::function<std::string(std::size_t)>& element) {
    const auto& rows = WxProductCatalogue::rows();
    std::size_t done = 0;
    return joined(rows.size(), [&](std::size_t product) {
        const std::size_t share = (count - done) / (rows.size() - product);
        std::string text = "{\"Type\":\"" + rows[product].downloadName + "\",\"" + member + "\":[" +
                           joined(share, [&](std::size_t i) { return element(done + i); }) + "]}";
        done += share;
        return text;
    });
}

/// A reply's package and the size of its descriptor.
struct Reply {
    std::vector<char> payload;
    std::size_t descriptorBytes = 0;
};

Reply replyOf(const std::string& descriptor) {
    const std::string bytes = kivtest::WxPackageBuilder().descriptorText(descriptor).bytes();
    return {std::vector<char>(bytes.begin(), bytes.end()), descriptor.size()};
}

void readReply(benchmark::State& state, const Reply& reply) {
    const kivtest::CapturingLogWriter log(zuz::LOG_INFO);
    std::size_t textProducts = 0;
    for (auto _ : state) {
        textProducts = zuz::com::textFramesOfReply(reply.payload).size();
        benchmark::DoNotOptimize(textProducts);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.descriptorBytes));
    state.counters["descriptor_MB"] = static_cast<double>(reply.descriptorBytes) / (1024 * 1024);
    state.counters["log_lines"] = static_cast<double>(log.lines().size()) / static_cast<double>(state.iterations());
    state.counters["text_products"] = static_cast<double>(textProducts);
}

// ---- real: every product of the catalogue, 27 frames of all 96 tiles (49,248 tiles, the most a
// reply may name): with short file names (about 7 MB) and with the long paths and folders of a
// ground service that files its products by day (about 16 MiB, the size bound) ----

std::string realDescriptor(bool longPaths) {
    constexpr int kFrames = 27;
    std::string products;
    for (const auto& source : WxProductCatalogue::rows()) {
        const std::string& name = source.downloadName;
        const std::string folder =
            longPaths ? "ground-service/weather/products/" + name + "/2023/11/14/full-grid-tiles/" : name + "/";
        const std::string frames = joined(kFrames, [&](std::size_t frame) {
            const std::string from = timeText(static_cast<std::int64_t>(frame) * 15);
            std::string stamp = from;
            stamp.erase(8, 1);
            const std::string tiles = joined(96, [&](std::size_t tile) {
                const std::string id = "2" + std::to_string(tile / 12) + "-" + std::to_string(tile % 12);
                const std::string stem = folder + name + "_" + id + "_" + stamp;
                std::string text = "{\"ID\":\"" + id + "\",\"File\":\"" + stem + ".wdp\",\"Dir\":\"data/" + name;
                text += longPaths ? "/" + stamp + "/tiles" : "";
                text += "\",\"DescFile\":\"" + stem + ".json\"";
                text += longPaths ? ",\"DescDir\":\"descriptors/" + name + "/" + stamp + "/tiles\"" : "";
                return text + "}";
            });
            return "{\"Validity\":{\"From\":\"" + from + "\",\"To\":\"" +
                   timeText(static_cast<std::int64_t>(frame) * 15 + 15) + "\"},\"Tiles\":[" + tiles + "]}";
        });
        if (!products.empty()) {
            products += ',';
        }
        products +=
            "{\"Type\":\"" + name + "\",\"Issues\":[{\"Time\":\"" + timeText(0) + "\",\"Frames\":[" + frames + "]}]}";
    }
    return wrap(products);
}

void BM_WeatherReplyRealDescriptor(benchmark::State& state) {
    static const Reply reply = replyOf(realDescriptor(false));
    readReply(state, reply);
}

void BM_WeatherReplyRealDescriptorLongPaths(benchmark::State& state) {
    static const Reply reply = replyOf(realDescriptor(true));
    readReply(state, reply);
}

// ---- within the bounds: read ----

/// Every bound reached at once: as many issues as allowed, spread over the products, each with
/// its frame; as many tiles as allowed, spread over the frames, each with all its texts; and a
/// member the reader does not know holding zeros up to the bound on values.
std::string atEveryBound(std::size_t valuesLeft = 0) {
    const std::size_t moreTiles = Bounds::maxEntries - 2 * Bounds::maxFrames;
    const std::string issues = spreadOverProducts(Bounds::maxIssues, "Issues", [&](std::size_t i) {
        const auto minute = static_cast<std::int64_t>(i);
        const std::string tiles = joined(i < moreTiles ? 3 : 2, [](std::size_t tile) {
            return "{\"ID\":\"20-" + std::to_string(tile) +
                   "\",\"File\":\"f\",\"Dir\":\"d\",\"DescFile\":\"j\",\"DescDir\":\"e\"}";
        });
        return "{\"Time\":\"" + timeText(minute) + "\",\"Frames\":[{\"Validity\":{\"From\":\"" + timeText(minute) +
               "\",\"To\":\"" + timeText(minute + 5) + "\"},\"Tiles\":[" + tiles + "]}]}";
    });
    // Root, "Weather" and "Products"; three for each product; eight for each issue with its
    // frame; six for each tile; and the array of zeros.
    const std::size_t used = 3 + 3 * Bounds::maxProducts + 8 * Bounds::maxIssues + 6 * Bounds::maxEntries + 1;
    return wrap(issues,
                ",\"X\":[" + joined(Bounds::maxValues - used - valuesLeft, [](std::size_t) { return "0"; }) + "]");
}

void BM_WeatherReplyAtEveryBound(benchmark::State& state) {
    static const Reply reply = replyOf(atEveryBound());
    readReply(state, reply);
}

/// The same, filled up to the size bound with a text of escaped characters (which cost the
/// parser more than plain ones) in a member the reader does not know: the costliest descriptor
/// the bounds let through, beside the real one of that size.
void BM_WeatherReplyAtEveryBoundFilled(benchmark::State& state) {
    static const Reply reply = [] {
        std::string descriptor = atEveryBound(1);
        descriptor.resize(descriptor.size() - 2);
        descriptor += ",\"Y\":\"";
        const std::string escaped = "\\ud83d\\ude00";
        while (descriptor.size() + escaped.size() + 3 <= 16 * 1024 * 1024) {
            descriptor += escaped;
        }
        return replyOf(descriptor + "\"}}");
    }();
    readReply(state, reply);
}

/// Frames of every tile id the grid holds, up to the bound on tiles.
std::string fullFrames() {
    const std::size_t frames = Bounds::maxEntries / Bounds::maxTilesPerFrame;
    const std::string tiles = joined(Bounds::maxTilesPerFrame, [](std::size_t tile) {
        const std::string id = tile == 96 ? "1-1" : "2" + std::to_string(tile / 12) + "-" + std::to_string(tile % 12);
        return "{\"ID\":\"" + id + "\"}";
    });
    return wrap("{\"Type\":\"MetRadar\",\"Issues\":[{\"Time\":\"" + timeText(0) + "\",\"Frames\":[" +
                joined(frames,
                       [&](std::size_t frame) {
                           const auto minute = static_cast<std::int64_t>(frame);
                           return "{\"Validity\":{\"From\":\"" + timeText(minute) + "\",\"To\":\"" +
                                  timeText(minute + 1) + "\"},\"Tiles\":[" + tiles + "]}";
                       }) +
                "]}]}");
}

void BM_WeatherReplyFullFrames(benchmark::State& state) {
    static const Reply reply = replyOf(fullFrames());
    readReply(state, reply);
}

/// As many different fragments as allowed, in one frame.
std::string mostFragments() {
    return wrap(
        "{\"Type\":\"Metarsi\",\"Issues\":[{\"Time\":\"" + timeText(0) + "\",\"Frames\":[{\"Validity\":{\"From\":\"" +
        timeText(0) + "\",\"To\":\"" + timeText(1) + "\"},\"Fragments\":[" +
        joined(Bounds::maxEntries, [](std::size_t i) { return "{\"ID\":\"K" + std::to_string(100000 + i) + "\"}"; }) +
        "]}]}]}");
}

void BM_WeatherReplyMostFragments(benchmark::State& state) {
    static const Reply reply = replyOf(mostFragments());
    readReply(state, reply);
}

/// As many issues as allowed, none of them an object: each is skipped, and told once with a count.
void BM_WeatherReplySkippedElements(benchmark::State& state) {
    static const Reply reply =
        replyOf(wrap(spreadOverProducts(Bounds::maxIssues, "Issues", [](std::size_t) { return "0"; })));
    readReply(state, reply);
}

// ---- beyond the bounds: refused ----

std::string zerosAsProducts() {
    std::string zeros = "0";
    zeros.reserve(2 * 8388580);
    for (int i = 1; i < 8388580; ++i) {
        zeros += ",0";
    }
    return wrap(zeros);
}

std::string differentTileIds() {
    return wrap("{\"Type\":\"MetRadar\",\"Issues\":[{\"Time\":\"" + timeText(0) +
                "\",\"Frames\":[{\"Validity\":{\"From\":\"" + timeText(0) + "\",\"To\":\"" + timeText(10) +
                "\"},\"Tiles\":[" +
                joined(1000000, [](std::size_t i) { return "{\"ID\":\"" + std::to_string(i) + "\"}"; }) + "]}]}]}");
}

std::string issueFlood() {
    return wrap("{\"Type\":\"MetRadar\",\"Issues\":[" +
                joined(150000,
                       [](std::size_t i) {
                           const auto minute = static_cast<std::int64_t>(i);
                           return "{\"Time\":\"" + timeText(minute) + "\",\"Frames\":[{\"Validity\":{\"From\":\"" +
                                  timeText(minute) + "\",\"To\":\"" + timeText(minute + 5) + "\"}}]}";
                       }) +
                "]}");
}

/// A package of `entries` empty entries beside its descriptor.
std::vector<char> manyEntries(std::size_t entries) {
    kivtest::WxPackageBuilder builder;
    builder.storeOnly().descriptorText(wrap(""));
    for (std::size_t i = 0; i < entries; ++i) {
        builder.rawEntry("e" + std::to_string(i), "");
    }
    const std::string bytes = builder.bytes();
    return std::vector<char>(bytes.begin(), bytes.end());
}

/// A package of 2,000 entries whose comment repeats its end record 2,900 times: libzip reads
/// the directory again for each.
std::vector<char> repeatedEndRecords() {
    std::vector<char> bytes = manyEntries(2000);
    constexpr std::size_t kEndRecord = 22;
    constexpr std::size_t kCopies = 2900;
    const std::vector<char> end(bytes.end() - kEndRecord, bytes.end());
    bytes.resize(bytes.size() - kEndRecord);
    bytes.insert(bytes.end(), end.begin(), end.end() - 2);
    const std::size_t comment = kCopies * kEndRecord;
    bytes.push_back(static_cast<char>(comment & 0xFF));
    bytes.push_back(static_cast<char>(comment >> 8));
    for (std::size_t i = 0; i < kCopies; ++i) {
        bytes.insert(bytes.end(), end.begin(), end.end());
    }
    return bytes;
}

/// The forms a hostile reply was seen to carry, each refused.
Reply refusedForm(int form) {
    switch (form) {
        case 0:
            return replyOf(zerosAsProducts());
        case 1:
            return replyOf(differentTileIds());
        case 2:
            return replyOf(std::string(16 * 1024 * 1024, '['));
        case 3:
            return replyOf(issueFlood());
        case 4:
            return replyOf(wrap(joined(600000, [](std::size_t) { return "{\"Type\":\"MetRadar\"}"; })));
        case 5:
            return {manyEntries(200000), 0};
        default:
            return {repeatedEndRecords(), 0};
    }
}

void BM_WeatherReplyRefused(benchmark::State& state) {
    static const char* const kNames[] = {"8388580 zeros as products",
                                         "1000000 tile ids",
                                         "16 MiB of [",
                                         "150000 issues",
                                         "600000 times one product",
                                         "200000 zip entries",
                                         "2000 zip entries, 2900 end records"};
    static std::map<int, Reply> made;
    const int form = static_cast<int>(state.range(0));
    if (!made.contains(form)) {
        made.emplace(form, refusedForm(form));
    }
    state.SetLabel(kNames[form]);
    readReply(state, made.at(form));
}

/// A real reply of a few tiles that hold noise (as compressed radar tiles do), as large as the package of
/// the first refused form (16 KB, whose descriptor inflates to 16 MiB): that form costs no more.
void BM_WeatherReplyRealPackageOfRefusedSize(benchmark::State& state) {
    static const Reply reply = [] {
        const std::size_t size = refusedForm(0).payload.size();
        std::mt19937 random(13);
        kivtest::WxPackageBuilder package;
        std::string bytes;
        for (int tile = 0; bytes.size() < size; ++tile) {
            std::string noise(4 * 1024, '\0');
            for (char& byte : noise) {
                byte = static_cast<char>(random());
            }
            package.tile("MetRadar", kIssue, kIssue, kIssue + 300,
                         {"2" + std::to_string(tile) + "-0", noise, false, "", "", ""});
            bytes = package.bytes();
        }
        return Reply{std::vector<char>(bytes.begin(), bytes.end()), package.descriptor().size()};
    }();
    readReply(state, reply);
}

}  // namespace

BENCHMARK(decodeWxDescriptorBench)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeatherReplyRealDescriptor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeatherReplyRealDescriptorLongPaths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeatherReplyAtEveryBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeatherReplyAtEveryBoundFilled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeatherReplyFullFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeatherReplyMostFragments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeatherReplySkippedElements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeatherReplyRefused)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeatherReplyRealPackageOfRefusedSize)->Unit(benchmark::kMillisecond);
