#include "framework/logger/LogMessageStream.h"

#include <ios>

namespace zuz {

namespace {

// Outlives the thread's stream: a static object that logs from its destructor, after the
// thread-local objects are gone, must not touch the destroyed stream.
thread_local bool threadStreamGone = false;

struct ThreadHeld final : LogMessageStream::Held {
    ThreadHeld() = default;
    ThreadHeld(const ThreadHeld&) = delete;
    ThreadHeld& operator=(const ThreadHeld&) = delete;
    ~ThreadHeld() { threadStreamGone = true; }
};

}  // namespace

LogMessageStream::LogMessageStream() {
    if (!threadStreamGone) {
        thread_local ThreadHeld kept;
        if (!kept.taken) {
            kept.taken = true;
            kept.buffer.clear();
            // Each text starts as it would in a new stream: a manipulator streamed into an earlier
            // text must not change this one.
            std::ostream& out = kept.stream;
            if (!out.good()) {
                out.clear();
            }
            out.flags(std::ios_base::dec | std::ios_base::skipws);
            out.precision(6);
            out.width(0);
            out.fill(' ');
            mHeld = &kept;
            return;
        }
    }
    mOwn = std::make_unique<Held>();
    mHeld = mOwn.get();
}

const std::string& LogMessageStream::endLine() {
    std::ostream& out = mHeld->stream;
    if (out.good() && out.width() == 0) {
        mHeld->buffer.sputc('\n');
    } else {
        // A width left over pads the line end, and a failed stream takes nothing more.
        out << '\n';
    }
    return mHeld->buffer.text();
}

LogMessageStream::~LogMessageStream() {
    if (!mOwn) {
        mHeld->taken = false;
    }
}

}  // namespace zuz
