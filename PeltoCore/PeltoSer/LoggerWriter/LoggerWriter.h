#pragma once

#include "PeltoCore/PeltoSer/LoggerWriter/ModuleLevels.h"
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "framework/logger/ILoggerService.h"

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace zuz {

class LinePieces;

/// Common base of the log writers: which lines a writer takes (`VerbosityLevels`)
/// and how a line looks (`Format`, a template of "%" and three-letter tokens).
class LoggerWriter : public ILoggerService {
public:
    using ModuleTable = ModuleLevels::Table;

    static constexpr const char* DEFAULT_FORMAT = "%DTI [%MID:%LVL] %CLK \"%MNM\" %MSG";

    LoggerWriter() = default;
    ~LoggerWriter() override = default;
    LoggerWriter(const LoggerWriter&) = delete;
    LoggerWriter& operator=(const LoggerWriter&) = delete;

    /// Applies `Format` (default format when absent) and then `VerbosityLevels`.
    /// A mistyped `Format` raises BaseException; a malformed `VerbosityLevels` is
    /// reported on standard output and applied as far as it went.
    void setProps(const ServiceProperties& props);

    bool isEnabled(int level, ModuleId module) const override;

    /// Writes one formatted line and flushes; the text brings its own line end.
    void formatLine(std::ostream& os, int level, ModuleId module, const std::string& text,
                    const std::string& loggerName) const;

    /// A copy: the console changes levels while other threads log.
    ModuleTable verbosityLevels() const;
    void setModuleLevel(ModuleId module, int level);

    /// Upper-cased level name to its number; an unknown name is INFO (6).
    static int levelFromName(const std::string& name);
    /// A decimal number, "MAIN" (0), or a tag of up to four characters.
    static ModuleId moduleIdFromText(const std::string& text);
    static void writeLevelName(std::ostream& os, int level);
    static void writeModuleTag(std::ostream& os, ModuleId module);

protected:
    /// The line formatLine writes, gathered for a writer that hands it on itself.
    void composeLine(LinePieces& out, int level, ModuleId module, const std::string& text,
                     const std::string& loggerName) const;

    /// Time since the process started; replaceable so that tests see a fixed clock.
    virtual std::chrono::steady_clock::duration sinceProcessStart() const;

private:
    void parseFormat(const ServiceProperties& props);
    void parseVerbosityLevels(const ServiceProperties& props);

    std::vector<std::string> mLiterals;
    std::vector<int> mItems;
    ModuleLevels mModules;
    std::string mAppName;
    std::int64_t mProcessNumber = 0;
};

}  // namespace zuz
