#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Whole-file reads and writes, moves and folder listings.
namespace Zava {

/// How a bounded whole-file read ended.
enum class BoundedRead { Ok, Missing, NotRegularFile, TooLarge, Unreadable };

/// The largest file a whole-file read takes unless its caller knows a smaller bound.
constexpr std::size_t kMaxWholeFileBytes = 64 * 1024 * 1024;

/// `ReadRegularFile` for callers that only need to know whether it worked: false,
/// with `content` left alone, for a missing, oversized or not regular file.
bool ReadFileToString(const std::string& path, std::string& content, std::size_t maxBytes = kMaxWholeFileBytes);
/// Reads a regular file of at most `maxBytes` whole. A FIFO, a device or a folder
/// under the name is refused without waiting on it, and a file that grows past
/// the limit while it is read is refused too; on any failure `content` is left alone.
BoundedRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& content);
/// The reason of a failed read for a log line, naming the limit where it was hit.
std::string describeFailedRead(BoundedRead result, std::size_t maxBytes);
/// What a log line that already says the file could not be opened adds: nothing
/// for a missing or unopenable file, else " (" + reason + ")".
std::string failedReadDetail(BoundedRead result, std::size_t maxBytes);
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
