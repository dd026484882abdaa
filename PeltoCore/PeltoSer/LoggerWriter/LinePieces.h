#pragma once

#include <cstddef>
#include <cstring>
#include <streambuf>
#include <string_view>

namespace zuz {

/// Gathers the small pieces of a log line and hands them to a stream buffer in one call where
/// they fit: every call into a stream buffer is a virtual call, and a line has a dozen pieces.
class LinePieces {
public:
    explicit LinePieces(std::streambuf& out) : mOut(out) {}
    LinePieces(const LinePieces&) = delete;
    LinePieces& operator=(const LinePieces&) = delete;

    void put(std::string_view text) {
        if (text.size() > sizeof mGathered - mLength) {
            putLong(text);
            return;
        }
        std::memcpy(mGathered + mLength, text.data(), text.size());
        mLength += text.size();
    }
    void put(char c) { put(std::string_view(&c, 1)); }

    /// Hands what was gathered to the stream buffer; the pieces are only there after this.
    void send();

    /// Whether every piece so far is still here, none handed on to the stream buffer.
    bool allGathered() const { return !mSentAny; }
    /// The pieces gathered and not yet sent.
    std::string_view gathered() const { return {mGathered, mLength}; }

private:
    void putLong(std::string_view text);

    std::streambuf& mOut;
    // A default line of a message of a few lines fits.
    char mGathered[512];
    std::size_t mLength = 0;
    bool mSentAny = false;
};

}  // namespace zuz
