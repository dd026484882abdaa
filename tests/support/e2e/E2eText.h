#pragma once

// What a case reads back: a file, Kiv's logs, the arguments a fake program recorded, a moment in UTC.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace kivtest::e2e {

std::string readText(const std::filesystem::path& path);

std::vector<std::string> linesOf(const std::string& text);

/// Whether any of Kiv's logs holds the text.
bool logsContain(const std::filesystem::path& folder, const std::string& text);

/// How often Kiv's logs hold the text.
std::size_t logCount(const std::filesystem::path& folder, const std::string& text);

/// The lines of Kiv's logs, from the oldest file on, that hold any of the fragments, each after its file's name:
/// what a failed count needs to be explained when the newest file has rotated past its start.
std::string logLinesWith(const std::filesystem::path& folder, const std::vector<std::string>& fragments);

/// Whether, of the two lines, `later` is the one Kiv's logs hold last, read from the oldest file on.
bool loggedLast(const std::filesystem::path& folder, const std::string& later, const std::string& earlier);

/// The arguments a program was started with, as the fake recorded them (one after another, each ended by NUL).
std::vector<std::string> recordedArguments(const std::filesystem::path& record);

std::string utcText(std::chrono::system_clock::time_point when, const char* format);

}  // namespace kivtest::e2e
