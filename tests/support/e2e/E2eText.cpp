/*
 * Reads files and Kiv's logs back as text for a case to search. The log functions look through the
 * same three file names and keep nothing between calls, so each call reads the files anew and sees
 * what was written meanwhile. Matching is by plain substring, not by pattern.
 */
#include "tests/support/e2e/E2eText.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

namespace fs = std::filesystem;

}  // namespace

namespace kivtest::e2e {

// A file that is missing or cannot be opened gives an empty string, just as an empty file does, so
// a log can be polled before it exists.
std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Empty lines are dropped, so the last element is the last line that holds something.
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

bool logsContain(const fs::path& folder, const std::string& text) {
    for (const char* name : {"Kiv-0.log", "Kiv-1.log", "Kiv-2.log"}) {
        if (readText(folder / name).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::size_t logCount(const fs::path& folder, const std::string& text) {
    std::size_t count = 0;
    for (const char* name : {"Kiv-0.log", "Kiv-1.log", "Kiv-2.log"}) {
        const std::string logText = readText(folder / name);
        // The search goes on behind each match, so overlapping ones are not counted: "aa" is found
        // twice in "aaaa". The text must not be empty, or the search would never move on.
        for (auto at = logText.find(text); at != std::string::npos; at = logText.find(text, at + text.size())) {
            ++count;
        }
    }
    return count;
}

std::string logLinesWith(const fs::path& folder, const std::vector<std::string>& fragments) {
    std::string found;
    for (const char* name : {"Kiv-0.log", "Kiv-1.log", "Kiv-2.log"}) {
        for (const std::string& line : linesOf(readText(folder / name))) {
            // A line that holds several of the fragments is still listed once.
            if (std::any_of(fragments.begin(), fragments.end(),
                            [&line](const std::string& fragment) { return line.find(fragment) != std::string::npos; })) {
                found += std::string(name) + ": " + line + "\n";
            }
        }
    }
    return found;
}

bool loggedLast(const fs::path& folder, const std::string& later, const std::string& earlier) {
    std::vector<fs::path> files;
    for (const char* name : {"Kiv-0.log", "Kiv-1.log", "Kiv-2.log"}) {
        std::error_code error;
        if (fs::exists(folder / name, error)) {
            files.push_back(folder / name);
        }
    }
    // The time of the last write decides the order, not the number in the name.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        std::error_code error;
        return fs::last_write_time(a, error) < fs::last_write_time(b, error);
    });
    bool last = false;
    for (const fs::path& file : files) {
        const std::string text = readText(file);
        const std::size_t atLater = text.rfind(later);
        const std::size_t atEarlier = text.rfind(earlier);
        // A file with neither line leaves the answer of the older files as it is. For example, an
        // older log with later at 40 and earlier at 90 gives false, a newer one with only later
        // turns it to true, and a newest one with neither keeps true.
        if (atLater != std::string::npos || atEarlier != std::string::npos) {
            last = atLater != std::string::npos && (atEarlier == std::string::npos || atLater > atEarlier);
        }
    }
    return last;
}

std::vector<std::string> recordedArguments(const fs::path& record) {
    std::vector<std::string> arguments;
    std::stringstream in(readText(record));
    // Empty arguments are kept, and the closing NUL adds none: a, NUL, NUL, b, NUL gives "a", ""
    // and "b".
    for (std::string argument; std::getline(in, argument, '\0');) {
        arguments.push_back(argument);
    }
    return arguments;
}

std::string utcText(std::chrono::system_clock::time_point when, const char* format) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // The formatted text and its NUL have to fit into these 32 bytes; "%H:%M" takes 6.
    char text[32];
    std::strftime(text, sizeof text, format, &utc);
    return text;
}

}  // namespace kivtest::e2e
