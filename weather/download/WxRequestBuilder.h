#pragma once

#include "weather/download/WxDownloadSelection.h"
#include "weather/records/WxDescriptorRecords.h"

#include <cstdint>
#include <map>

/// Turns a selection into the weather request as the ground service reads it: one
/// issue per sample step for frame sources (tiles of the coverage the source serves),
/// one time window for text sources (every coverage tile, and the items as fragments).
class WxRequestBuilder {
public:
    /// Source type -> seconds back from now that a text source's window opens; -1: from time 0.
    using TextWindows = std::map<WPDSource::Type, std::int64_t>;

    /// PIREPs and METARs two hours back, TAFs and SIGMETs from time 0.
    static const TextWindows& defaultTextWindows();
    /// CB nowcast and ConRad are derived on board and never asked for.
    static bool isNeverRequested(WPDSource::Type type);

    explicit WxRequestBuilder(const TextWindows& textWindows = defaultTextWindows());

    WxDescriptorSet build(const WxDownloadSelection& selection) const;

    /// Issue times of a frame source: now, then one sample step further back (past
    /// spans) or ahead (future spans) until the span is covered.
    static std::vector<std::int64_t> frameTimes(const WxProductSetting& setting);

private:
    WxProductIssues frameIssues(WPDSource::Type type, const WxProductSetting& setting,
                                const std::vector<std::string>& coverage) const;
    WxProductIssues textIssues(WPDSource::Type type, const WxProductSetting& setting,
                               const std::vector<std::string>& coverage, const std::vector<std::string>& items) const;
    std::int64_t textWindowStart(WPDSource::Type type, const WxProductSetting& setting, std::int64_t now) const;

    TextWindows mTextWindows;
};
