#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>
#include <zlib.h>

namespace Zava {

/// Inflates one zlib-format (RFC 1950) stream fed in pieces, handing every block it
/// produces to a sink, and refuses output beyond a cap.
class ZlibInflater {
public:
    /// Takes a produced block; answers false when it cannot keep it.
    using Sink = std::function<bool(const unsigned char* data, std::size_t length)>;

    ZlibInflater(std::uint64_t maxOutput, Sink sink, std::size_t blockSize = 16384);
    ~ZlibInflater();
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    /// Z_OK when the stream could be set up; otherwise zlib's code, and every feed fails with it.
    int initResult() const { return mInitResult; }
    /// Inflates the next piece: Z_OK while the stream goes on, Z_STREAM_END once it is
    /// complete (input after its end is ignored), Z_DATA_ERROR for invalid data or a
    /// stream that needs a dictionary, Z_MEM_ERROR, Z_BUF_ERROR when the output would
    /// pass the cap, Z_ERRNO when the sink refused a block. A failure is final.
    int feed(const void* data, std::size_t length);
    bool finished() const { return mState == Z_STREAM_END; }
    /// Bytes the sink has taken.
    std::uint64_t produced() const { return mProduced; }

private:
    z_stream mStream{};
    int mInitResult;
    int mState = Z_OK;
    std::uint64_t mMaxOutput;
    std::uint64_t mProduced = 0;
    Sink mSink;
    std::vector<unsigned char> mBlock;
};

}  // namespace Zava
