/*
 * Passes gathered log text to the stream buffer when the fixed array cannot take the next piece.
 */
#include "PeltoCore/PeltoSer/LoggerWriter/LinePieces.h"

namespace zuz {

void LinePieces::send() {
    if (mLength > 0) {
        mOut.sputn(mGathered, static_cast<std::streamsize>(mLength));
        mLength = 0;
        mSentAny = true;
    }
}

void LinePieces::putLong(std::string_view text) {
    // Earlier pieces go out first to keep the order; a text that fits the emptied array is
    // gathered again.
    send();
    if (text.size() > sizeof mGathered) {
        mOut.sputn(text.data(), static_cast<std::streamsize>(text.size()));
        mSentAny = true;
        return;
    }
    std::memcpy(mGathered, text.data(), text.size());
    mLength = text.size();
}

}  // namespace zuz
