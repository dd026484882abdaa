/*
 * Runs zlib's inflate over input fed in pieces and passes each filled block to a sink. One state,
 * kept between calls, steers everything: feed works only while it is Z_OK, so the stream's end or
 * a failure, including a failed setup, makes later calls return the same code at once.
 */
#include "framework/files/ZlibInflater.h"

#include <limits>

namespace Zava {

ZlibInflater::ZlibInflater(std::uint64_t maxOutput, Sink sink, std::size_t blockSize)
    : mInitResult(inflateInit(&mStream)), mMaxOutput(maxOutput), mSink(std::move(sink)), mBlock(blockSize) {
    if (mInitResult != Z_OK) {
        mState = mInitResult;
    }
}

ZlibInflater::~ZlibInflater() {
    // inflateEnd may only follow a successful inflateInit.
    if (mInitResult == Z_OK) {
        inflateEnd(&mStream);
    }
}

int ZlibInflater::feed(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (mState == Z_OK && length > 0) {
        // avail_in is a uInt, so a longer input is cut into pieces that fit it.
        const std::size_t piece = std::min<std::size_t>(length, std::numeric_limits<uInt>::max());
        mStream.next_in = const_cast<unsigned char*>(bytes);  // zlib's API is not const-correct; it only reads
        mStream.avail_in = static_cast<uInt>(piece);
        do {
            mStream.next_out = mBlock.data();
            mStream.avail_out = static_cast<uInt>(mBlock.size());
            const int result = inflate(&mStream, Z_NO_FLUSH);
            switch (result) {
            case Z_NEED_DICT:
            case Z_DATA_ERROR:
            case Z_STREAM_ERROR:
                return mState = Z_DATA_ERROR;
            case Z_MEM_ERROR:
                return mState = Z_MEM_ERROR;
            // Z_BUF_ERROR lands here too: when the last output exactly filled the block and no
            // input is left, the extra round produces nothing and ends the loop.
            default:
                break;
            }
            const std::size_t have = mBlock.size() - mStream.avail_out;
            // Subtracting cannot wrap, as mProduced never passes mMaxOutput. With a cap of 100 and
            // 90 produced, a block of 16 is refused whole.
            if (have > mMaxOutput - mProduced) {
                return mState = Z_BUF_ERROR;
            }
            if (have > 0 && !mSink(mBlock.data(), have)) {
                return mState = Z_ERRNO;
            }
            mProduced += have;
            if (result == Z_STREAM_END) {
                return mState = Z_STREAM_END;
            }
            // Room left in the block means inflate took all the input it was given.
        } while (mStream.avail_out == 0);
        bytes += piece;
        length -= piece;
    }
    return mState;
}

}  // namespace Zava
