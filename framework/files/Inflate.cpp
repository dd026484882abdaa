#include "framework/files/Inflate.h"

#include "framework/files/TempFile.h"
#include "framework/logger/Logger.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <vector>
#include <zlib.h>

namespace Zava {
namespace {

const zuz::ModuleId kUtil = zuz::moduleId("UTIL");
constexpr std::size_t kChunk = 16384;

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

class InflateStream {
public:
    InflateStream() { mResult = inflateInit(&mStream); }
    ~InflateStream() {
        if (mResult == Z_OK) {
            inflateEnd(&mStream);
        }
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
    int initResult() const { return mResult; }
    z_stream& get() { return mStream; }

private:
    z_stream mStream{};
    int mResult;
};

/// Inflates everything; answers 0 at the end of the compressed stream, otherwise the code to report.
int inflateAll(FILE* in, TempFile& out, z_stream& stream, std::uint64_t limit, const std::string& source,
               const std::string& destination) {
    std::vector<unsigned char> input(kChunk);
    std::vector<unsigned char> output(kChunk);
    std::uint64_t produced = 0;
    int result = Z_OK;
    do {
        stream.avail_in = static_cast<uInt>(std::fread(input.data(), 1, input.size(), in));
        if (std::ferror(in)) {
            ReportZlibError(source, Z_ERRNO);
            return Z_ERRNO;
        }
        if (stream.avail_in == 0) {
            // The file ended before the compressed stream did.
            ReportZlibError(source, Z_DATA_ERROR);
            return Z_DATA_ERROR;
        }
        stream.next_in = input.data();
        do {
            stream.avail_out = static_cast<uInt>(output.size());
            stream.next_out = output.data();
            result = inflate(&stream, Z_NO_FLUSH);
            switch (result) {
            case Z_NEED_DICT:
            case Z_DATA_ERROR:
            case Z_STREAM_ERROR:
                ReportZlibError(source, Z_DATA_ERROR);
                return Z_DATA_ERROR;
            case Z_MEM_ERROR:
                ReportZlibError(source, Z_MEM_ERROR);
                return Z_MEM_ERROR;
            default:
                break;
            }
            const std::size_t have = output.size() - stream.avail_out;
            produced += have;
            if (produced > limit) {
                ZUZ_LOG(zuz::LOG_ERROR, kUtil, "Wx zioerr: inflated size above " << limit << " bytes: " << source);
                return Z_BUF_ERROR;
            }
            if (!out.write(output.data(), have)) {
                ReportZlibError(destination, Z_ERRNO);
                return Z_ERRNO;
            }
        } while (stream.avail_out == 0 && result != Z_STREAM_END);
    } while (result != Z_STREAM_END);
    return Z_OK;
}

}  // namespace

bool InflateFile(const std::string& source, const std::string& destination, bool removeSource,
                 std::uint64_t maxInflatedSize) {
    struct stat st {};
    if (source.empty() || ::stat(source.c_str(), &st) != 0) {
        return false;
    }
    const File in(std::fopen(source.c_str(), "rb"), &std::fclose);
    const int sourceError = in ? 0 : errno;
    TempFile out(destination);
    if (!in || !out.isOpen()) {
        if (!in) {
            ReportZlibError(source, sourceError);
        }
        if (!out.isOpen()) {
            ReportZlibError(destination, out.error());
        }
        return false;
    }

    InflateStream stream;
    if (stream.initResult() != Z_OK) {
        ReportZlibError(source, stream.initResult());
        return false;
    }
    if (inflateAll(in.get(), out, stream.get(), maxInflatedSize, source, destination) != Z_OK) {
        return false;
    }
    if (!out.commit()) {
        ReportZlibError(destination, Z_ERRNO);
        return false;
    }
    if (removeSource) {
        std::remove(source.c_str());
    }
    return true;
}

void ReportZlibError(const std::string& path, int code) {
    switch (code) {
    case 0:
    case 1:
        return;
    case Z_VERSION_ERROR:
        ZUZ_LOG(zuz::LOG_ERROR, kUtil, "Wx zioerr: zlib version mismatch: " << path);
        return;
    case Z_MEM_ERROR:
        ZUZ_LOG(zuz::LOG_ERROR, kUtil, "Wx zioerr: out of memory: " << path);
        return;
    case Z_DATA_ERROR:
        ZUZ_LOG(zuz::LOG_ERROR, kUtil, "Wx zioerr: invalid or incomplete deflate data: " << path);
        return;
    case Z_STREAM_ERROR:
        ZUZ_LOG(zuz::LOG_ERROR, kUtil, "Wx zioerr: invalid compression level: " << path);
        return;
    case Z_ERRNO:
        ZUZ_LOG(zuz::LOG_ERROR, kUtil, "Wx zioerr: error reading stdin: " << path);
        return;
    default:
        ZUZ_LOG(zuz::LOG_ERROR, kUtil, "Wx zioerr: Unknown lzip or io error no.: " << code << ", " << path);
        return;
    }
}

}  // namespace Zava
