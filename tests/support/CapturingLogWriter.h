#pragma once

#include "framework/logger/ILoggerService.h"

#include <mutex>
#include <string>
#include <vector>

namespace kivtest {

/// A log writer that keeps every line it takes; registers itself with the
/// process-wide logger for its lifetime.
class CapturingLogWriter final : public zuz::ILoggerService {
public:
    struct Line {
        int level;
        zuz::ModuleId module;
        std::string text;
    };

    /// Takes every line up to maxLevel, of every module.
    explicit CapturingLogWriter(int maxLevel = zuz::LOG_VER3);
    ~CapturingLogWriter() override;
    CapturingLogWriter(const CapturingLogWriter&) = delete;
    CapturingLogWriter& operator=(const CapturingLogWriter&) = delete;

    bool isEnabled(int level, zuz::ModuleId module) const override;
    void write(int level, zuz::ModuleId module, const std::string& text, const std::string& loggerName) override;

    std::vector<Line> lines() const;
    /// Every text taken, concatenated.
    std::string all() const;
    bool contains(const std::string& fragment) const;
    void clear();

private:
    int mMaxLevel;
    mutable std::mutex mMutex;
    std::vector<Line> mLines;
};

}  // namespace kivtest
