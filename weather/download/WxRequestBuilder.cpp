/*
 * Walks the selected products and files each one's issues under its download name rather than its
 * type. Frame products get one zero-length time range per sample step, all with the same tiles;
 * text products get a single issue spanning a look-back window that ends now. The clock is read
 * during the build, so a request describes the moment it was made. The window table is the only
 * state kept between calls, and building does not change it.
 */
#include "weather/download/WxRequestBuilder.h"

#include "framework/time/CurrentTime.h"

#include <cstdlib>

namespace {

constexpr WPDSource::Type kCbNowcast = 16;
constexpr WPDSource::Type kConRad = 17;
/// Text sources without a window of their own look two hours back.
constexpr std::int64_t kDefaultTextWindow = 7200;
/// Nowcasts reach a quarter of an hour further back than their span.
constexpr std::int64_t kNowcastLead = 900;

}  // namespace

const WxRequestBuilder::TextWindows& WxRequestBuilder::defaultTextWindows() {
    static const TextWindows windows{{13, 7200}, {3, 7200}, {7, -1}, {6, -1}};
    return windows;
}

bool WxRequestBuilder::isNeverRequested(WPDSource::Type type) {
    return type == kCbNowcast || type == kConRad;
}

WxRequestBuilder::WxRequestBuilder(const TextWindows& textWindows) : mTextWindows(textWindows) {}

WxDescriptorSet WxRequestBuilder::build(const WxDownloadSelection& selection) const {
    // Used for a type with no items; as an lvalue like the map's vector, it lets the choice below
    // pass a reference instead of a copy.
    static const std::vector<std::string> noItems;
    WxDescriptorSet request;
    for (const auto& [type, setting] : selection.products) {
        if (isNeverRequested(type)) {
            continue;
        }
        const auto items = selection.items.find(type);
        const WxProductIssues issues =
            WxProductCatalogue::isTextProduct(type)
                ? textIssues(type, setting, selection.coverageTiles, items != selection.items.end() ? items->second : noItems)
                : frameIssues(type, setting, selection.coverageTiles);
        request.mergeProduct(WxProductCatalogue::getDownloadName(type), issues);
    }
    return request;
}

std::vector<std::int64_t> WxRequestBuilder::frameTimes(const WxProductSetting& setting) {
    // The step count is rounded up so that the last time reaches or passes the end of the span. A
    // span of -50 minutes with a step of 15 gives (50 + 14) / 15 = 4 steps, so five times: now,
    // then 900, 1800, 2700 and 3600 seconds back. A span of 0 gives only now.
    const std::int64_t span = setting.minToDownload;
    const std::int64_t step = setting.sampleDuration;
    // A step that is not positive cannot cover a span: only the current frame is asked for.
    const std::int64_t steps = step > 0 ? (std::llabs(span) + step - 1) / step : 0;
    const std::int64_t stepSeconds = span < 0 ? -step * 60 : step * 60;
    std::vector<std::int64_t> times;
    times.reserve(static_cast<std::size_t>(steps) + 1);
    for (std::int64_t k = 0; k <= steps; ++k) {
        times.push_back(currentTime() + k * stepSeconds);
    }
    return times;
}

WxProductIssues WxRequestBuilder::frameIssues(WPDSource::Type type, const WxProductSetting& setting,
                                              const std::vector<std::string>& coverage) const {
    // The tiles do not depend on the time, so one frame is built and copied into each issue. If
    // the source serves none of the coverage, the issues are still added, with an empty frame.
    WxFrame frame;
    for (const std::string& tile : coverage) {
        if (WxProductCatalogue::coversTile(type, tile)) {
            frame.tiles[tile] = WxTileEntry();
        }
    }
    WxProductIssues issues;
    for (const std::int64_t t : frameTimes(setting)) {
        WxIssue issue;
        issue[WxTimeRange(t, t)] = frame;
        // Under no product name the issue reaches the default span past its time.
        issues.mergeIssue(WxTimeRange(t, t), issue, std::string());
    }
    return issues;
}

WxProductIssues WxRequestBuilder::textIssues(WPDSource::Type type, const WxProductSetting& setting,
                                             const std::vector<std::string>& coverage,
                                             const std::vector<std::string>& items) const {
    const std::int64_t now = currentTime();
    const WxTimeRange window(textWindowStart(type, setting, now), now);
    WxFrame frame;
    // The flag only decides whether the coverage tiles are added; an inactive product still asks
    // for its items.
    if (setting.isActive) {
        for (const std::string& tile : coverage) {
            frame.tiles[tile] = WxTileEntry();
        }
    }
    for (const std::string& item : items) {
        frame.fragments[item] = WxTileEntry();
    }
    WxIssue issue;
    issue[window] = frame;
    WxProductIssues issues;
    issues.mergeIssue(window, issue, std::string());
    return issues;
}

std::int64_t WxRequestBuilder::textWindowStart(WPDSource::Type type, const WxProductSetting& setting,
                                               std::int64_t now) const {
    // A table entry wins over the nowcast rule, and that over the default. With now at 100000,
    // type 3 opens at 92800 and type 7 at 0.
    const auto window = mTextWindows.find(type);
    if (window != mTextWindows.end()) {
        return window->second == -1 ? 0 : now - window->second;
    }
    if (WxProductCatalogue::isNowcast(type)) {
        // minToDownload is in minutes: -60 opens the window at now - 3600 - 900, which is 4500
        // seconds back.
        return now + 60 * static_cast<std::int64_t>(setting.minToDownload) - kNowcastLead;
    }
    return now - kDefaultTextWindow;
}
