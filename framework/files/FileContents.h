#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Whole-file reads and writes, moves and folder listings.
namespace Zava {

bool ReadFileToString(const std::string& path, std::string& content);
/// Reads folder + base + "." + extension as split from the path; a name without "." fails.
bool ReadFileByParts(const std::string& path, std::string& content);
bool WriteStringToFile(const std::string& path, const std::string& content);
void WriteBufferToFile(const std::string& path, const char* bytes, std::size_t length);
/// Moves a non-empty file: renamed when possible, otherwise copied completely under a
/// temporary name, put in place and only then the source deleted. On failure the
/// source stays and no destination is left behind.
bool MoveFileByCopy(const std::string& source, const std::string& destination);
/// Plain files of the folder, sorted by name; with `withPath` each entry is folder + "/" + name.
std::vector<std::string> ListFiles(const std::string& folder, bool withPath);

}  // namespace Zava
