#include "PeltoCore/PeltoSer/LoggerWriter/LoggerWriter.h"

#include "PeltoCore/PeltoSer/LoggerWriter/LinePieces.h"
#include "PeltoCore/PeltoSer/include/Any.h"

#include <array>
#include <cctype>
#include <charconv>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string_view>
#include <typeinfo>

#include <time.h>

namespace zuz {

namespace {

constexpr int LITERAL_ITEM = 10;

constexpr std::array<const char*, 10> TOKENS = {"DTI", "STI", "CHA", "MID", "LVL", "MNM", "CLK", "ANM", "PID", "MSG"};
enum Token { DTI, STI, CHA, MID, LVL, MNM, CLK, ANM, PID, MSG };

constexpr std::array<std::string_view, 11> LEVEL_NAMES = {"EMERGENCY", "ALERT", "CRITICAL", "ERROR", "WARN", "NOTI",
                                                          "INFO",      "DEBG",  "VER1",     "VER2",  "VER3"};

// The clock the standard's steady clock reads, read here: after each line's write() every piece of
// code a line runs is fetched afresh, and the library's call would be one more.
std::chrono::nanoseconds monotonicNow() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
// Taken while static objects are built, so that the clock counts from start-up rather than from
// the first line; writers are configured and registered from main, after it.
const std::chrono::nanoseconds PROCESS_START = monotonicNow();

int tokenCode(const std::string& letters) {
    for (std::size_t code = 0; code < TOKENS.size(); ++code) {
        bool equal = true;
        for (std::size_t i = 0; i < 3; ++i) {
            if (std::toupper(static_cast<unsigned char>(letters[i])) != TOKENS[code][i]) {
                equal = false;
                break;
            }
        }
        if (equal) {
            return static_cast<int>(code);
        }
    }
    return -1;
}

const char* const DATE_TIME_FORMAT = "%d-%m-%Y %H:%M:%S";
const char* const TIME_FORMAT = "%H:%M:%S";

/// The text of one format for the second it was made in.
struct LocalTimeText {
    std::time_t second = -1;
    std::size_t length = 0;
    char text[32] = {};
};

void putNumber(LinePieces& out, std::int64_t value) {
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.put(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

std::string_view levelName(int level) {
    return level >= 0 && level < static_cast<int>(LEVEL_NAMES.size()) ? LEVEL_NAMES[static_cast<std::size_t>(level)]
                                                                       : "???";
}

void putModuleTag(LinePieces& out, ModuleId module) {
    if (module == MODULE_MAIN) {
        out.put("MAIN");
        return;
    }
    const auto bits = static_cast<std::uint32_t>(module);
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>((bits >> (8 * i)) & 0xFF);
        if (c == '\0') {
            break;
        }
        out.put(c);
    }
}

// The milliseconds with two decimals, as printing them as a double would give, in whole numbers:
// the double's printing costs more than the rest of the line's fields. Where the double's own
// rounding decides (a nanosecond count halfway between two hundredths, or a clock past about 92
// days), the double prints them.
void putMilliseconds(LinePieces& out, std::chrono::nanoseconds since) {
    constexpr std::int64_t NS_PER_HUNDREDTH = 10'000;
    // Below this count the double's error is under the distance of any other count from a
    // rounding boundary.
    constexpr std::int64_t WHOLE_NUMBERS_BELOW = 8'000'000'000'000'000;
    const std::int64_t ns = since.count();
    char buffer[48];
    char* end = buffer;
    if (ns >= 0 && ns < WHOLE_NUMBERS_BELOW && ns % NS_PER_HUNDREDTH != NS_PER_HUNDREDTH / 2) {
        const std::int64_t hundredths = (ns + NS_PER_HUNDREDTH / 2) / NS_PER_HUNDREDTH;
        end = std::to_chars(buffer, buffer + sizeof buffer, hundredths / 100).ptr;
        const auto fraction = static_cast<int>(hundredths % 100);
        *end++ = '.';
        *end++ = static_cast<char>('0' + fraction / 10);
        *end++ = static_cast<char>('0' + fraction % 10);
    } else {
        const std::chrono::duration<double, std::milli> ms = since;
        const auto [last, error] =
            std::to_chars(buffer, buffer + sizeof buffer, ms.count(), std::chars_format::fixed, 2);
        if (error != std::errc()) {
            return;
        }
        end = last;
    }
    out.put(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    out.put(" ms");
}

// Lines come many a second: the calendar conversion and formatting are done once a second and thread.
void writeLocalTime(LinePieces& out, const char* format) {
    thread_local std::array<LocalTimeText, 2> made;
    LocalTimeText& kept = made[format == DATE_TIME_FORMAT ? 0 : 1];
    const std::time_t now = std::time(nullptr);
    if (now != kept.second) {
        std::tm local{};
        localtime_r(&now, &local);
        kept.length = std::strftime(kept.text, sizeof kept.text, format, &local);
        kept.second = now;
    }
    out.put(std::string_view(kept.text, kept.length));
}

}  // namespace

void LoggerWriter::setProps(const ServiceProperties& props) {
    parseFormat(props);
    try {
        parseVerbosityLevels(props);
    } catch (const std::bad_cast& e) {
        std::cout << __FILE__ << "\" ln:" << __LINE__ << " zuz::LoggerWriter::setProps(): " << e.what() << "\n";
    }
}

void LoggerWriter::parseFormat(const ServiceProperties& props) {
    const std::string format = getProperty<std::string>(props, "Format", DEFAULT_FORMAT);
    mLiterals.clear();
    mItems.clear();
    std::string literal;
    std::string token;
    bool inToken = false;
    for (const char c : format) {
        if (c == '\\') {
            continue;
        }
        if (!inToken) {
            if (c == '%') {
                if (!literal.empty()) {
                    mLiterals.push_back(literal);
                    mItems.push_back(LITERAL_ITEM);
                    literal.clear();
                }
                inToken = true;
            } else {
                literal += c;
            }
            continue;
        }
        token += c;
        if (token.size() == 3) {
            const int code = tokenCode(token);
            if (code >= 0) {
                mItems.push_back(code);
            } else {
                mLiterals.push_back(token);
                mItems.push_back(LITERAL_ITEM);
            }
            token.clear();
            inToken = false;
        }
    }
    // Text after the last token would otherwise vanish from every line.
    literal += token;
    if (!literal.empty()) {
        mLiterals.push_back(literal);
        mItems.push_back(LITERAL_ITEM);
    }
}

void LoggerWriter::parseVerbosityLevels(const ServiceProperties& props) {
    const auto it = props.find("VerbosityLevels");
    if (it == props.end()) {
        return;
    }
    const Any& value = it->second;
    const auto levels = any_cast<ServiceProperties>(value);
    for (const auto& [key, levelValue] : levels) {
        const std::string levelName = any_cast<std::string>(levelValue);
        if (key.empty() || levelName.empty()) {
            continue;
        }
        setModuleLevel(moduleIdFromText(key), levelFromName(levelName));
    }
}

bool LoggerWriter::isEnabled(int level, ModuleId module) const {
    return mModules.takes(level, module);
}

LoggerWriter::ModuleTable LoggerWriter::verbosityLevels() const {
    return mModules.table();
}

void LoggerWriter::setModuleLevel(ModuleId module, int level) {
    mModules.set(module, level);
}

std::chrono::steady_clock::duration LoggerWriter::sinceProcessStart() const {
    return monotonicNow() - PROCESS_START;
}

void LoggerWriter::formatLine(std::ostream& os, int level, ModuleId module, const std::string& text,
                              const std::string& loggerName) const {
    // Past the stream, into its buffer: a line is many small pieces, and the stream's checks and
    // number formats around each piece cost more than the piece.
    LinePieces out(*os.rdbuf());
    composeLine(out, level, module, text, loggerName);
    out.send();
    os.flush();
}

void LoggerWriter::composeLine(LinePieces& out, int level, ModuleId module, const std::string& text,
                               const std::string& loggerName) const {
    std::size_t nextLiteral = 0;
    for (const int item : mItems) {
        switch (item) {
            case DTI:
                writeLocalTime(out, DATE_TIME_FORMAT);
                break;
            case STI:
                writeLocalTime(out, TIME_FORMAT);
                break;
            case CHA:
                putNumber(out, static_cast<std::int64_t>(module));
                break;
            case MID:
                putModuleTag(out, module);
                break;
            case LVL:
                out.put(levelName(level));
                break;
            case MNM:
                out.put(loggerName);
                break;
            case CLK:
                putMilliseconds(out, std::chrono::duration_cast<std::chrono::nanoseconds>(sinceProcessStart()));
                break;
            case ANM:
                out.put(mAppName);
                break;
            case PID:
                putNumber(out, mProcessNumber);
                break;
            case MSG:
                out.put(text);
                break;
            default:
                if (nextLiteral < mLiterals.size()) {
                    out.put(mLiterals[nextLiteral++]);
                }
                break;
        }
    }
}

int LoggerWriter::levelFromName(const std::string& name) {
    std::string upper = name;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (std::size_t level = 0; level < LEVEL_NAMES.size(); ++level) {
        if (upper == LEVEL_NAMES[level]) {
            return static_cast<int>(level);
        }
    }
    return LOG_INFO;
}

ModuleId LoggerWriter::moduleIdFromText(const std::string& text) {
    std::istringstream in(text);
    ModuleId number = 0;
    if (in >> number) {
        return number;
    }
    if (text == "MAIN") {
        return MODULE_MAIN;
    }
    char tag[5] = {' ', ' ', ' ', ' ', '\0'};
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i) {
        tag[i] = text[i];
    }
    return moduleId(tag);
}

void LoggerWriter::writeLevelName(std::ostream& os, int level) {
    LinePieces out(*os.rdbuf());
    out.put(levelName(level));
    out.send();
}

void LoggerWriter::writeModuleTag(std::ostream& os, ModuleId module) {
    LinePieces out(*os.rdbuf());
    putModuleTag(out, module);
    out.send();
}

}  // namespace zuz
