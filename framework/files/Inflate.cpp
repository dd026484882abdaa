/*
 * Inflates a compressed file into another one chunk by chunk, under a limit on the output size.
 * InflateFile opens both ends, and the loop it calls feeds the input to a ZlibInflater, whose
 * callback passes the output on to the TempFile. The order matters: the destination is committed
 * only after the end of the compressed stream, and the source is removed only after the commit.
 */
#include "framework/files/Inflate.h"

#include "framework/files/TempFile.h"
#include "framework/files/ZlibInflater.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace Zava {
namespace {

using zuz::modules::UTIL;
constexpr std::size_t kChunk = 16384;

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

/// Inflates everything; answers 0 at the end of the compressed stream, otherwise the code to report.
int inflateAll(FILE* in, TempFile& out, std::uint64_t limit, const std::string& source,
               const std::string& destination) {
    ZlibInflater inflater(limit, [&out](const unsigned char* data, std::size_t length) {
        return out.write(data, length);
    });
    if (inflater.initResult() != Z_OK) {
        ReportZlibError(source, inflater.initResult());
        return inflater.initResult();
    }
    std::vector<unsigned char> input(kChunk);
    // The end of the stream ends the loop, not the end of the file, so chunks after the one that
    // finishes the stream are not read.
    while (!inflater.finished()) {
        const std::size_t read = std::fread(input.data(), 1, input.size(), in);
        // fread returns a short count for an error as well as for the end, so the error is tested
        // first; a failed read would otherwise be reported as incomplete data.
        if (std::ferror(in)) {
            ReportZlibError(source, Z_ERRNO);
            return Z_ERRNO;
        }
        if (read == 0) {
            // The file ended before the compressed stream did.
            ReportZlibError(source, Z_DATA_ERROR);
            return Z_DATA_ERROR;
        }
        switch (const int result = inflater.feed(input.data(), read)) {
        case Z_OK:
        case Z_STREAM_END:
            // This leaves the switch only; finished() decides whether another chunk is read.
            break;
        case Z_BUF_ERROR:
            ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Wx zioerr: inflated size above " << limit << " bytes: " << source);
            return result;
        // Here the code stands for a failed write of the output, hence the destination's path,
        // while a failed read above names the source.
        case Z_ERRNO:
            ReportZlibError(destination, Z_ERRNO);
            return result;
        default:
            ReportZlibError(source, result);
            return result;
        }
    }
    return Z_OK;
}

}  // namespace

bool InflateFile(const std::string& source, const std::string& destination, bool removeSource,
                 std::uint64_t maxInflatedSize) {
    struct stat st {};
    // A source that is not there fails without a log line.
    if (source.empty() || ::stat(source.c_str(), &st) != 0) {
        return false;
    }
    const File in(std::fopen(source.c_str(), "rb"), &std::fclose);
    // Copied at once, because opening the TempFile may change errno before it is reported.
    const int sourceError = in ? 0 : errno;
    TempFile out(destination);
    // Both files are opened before either is tested, so that trouble with both gets a line for
    // each.
    if (!in || !out.isOpen()) {
        if (!in) {
            ReportZlibError(source, sourceError);
        }
        if (!out.isOpen()) {
            ReportZlibError(destination, out.error());
        }
        return false;
    }

    if (inflateAll(in.get(), out, maxInflatedSize, source, destination) != Z_OK) {
        return false;
    }
    if (!out.commit()) {
        ReportZlibError(destination, Z_ERRNO);
        return false;
    }
    if (removeSource) {
        // The result is not looked at: the destination is complete by now, so the call succeeds
        // even when the source stays.
        std::remove(source.c_str());
    }
    return true;
}

void ReportZlibError(const std::string& path, int code) {
    // zlib's error codes are negative and errno values positive, so one int can carry both. A
    // source that vanished before fopen gives ENOENT, 2 on Linux, which reaches the default branch
    // and is printed as a number.
    switch (code) {
    case 0:
    case 1:
        return;
    case Z_VERSION_ERROR:
        ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Wx zioerr: zlib version mismatch: " << path);
        return;
    case Z_MEM_ERROR:
        ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Wx zioerr: out of memory: " << path);
        return;
    case Z_DATA_ERROR:
        ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Wx zioerr: invalid or incomplete deflate data: " << path);
        return;
    case Z_STREAM_ERROR:
        ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Wx zioerr: invalid compression level: " << path);
        return;
    case Z_ERRNO:
        ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Wx zioerr: error reading stdin: " << path);
        return;
    default:
        ZUZ_LOG(zuz::LOG_ERROR, UTIL, "Wx zioerr: Unknown lzip or io error no.: " << code << ", " << path);
        return;
    }
}

}  // namespace Zava
