#pragma once

#include "framework/logger/LogLineBuffer.h"

#include <memory>
#include <ostream>
#include <string>

namespace zuz {

/// The stream a log site composes its text in. Each thread keeps one from text to text, so that a
/// line makes no stream and no string of its own; a text begun while the thread's stream is taken
/// (a streamed value that logs, or a writer that logs) gets a stream of its own.
class LogMessageStream {
public:
    LogMessageStream();
    ~LogMessageStream();
    LogMessageStream(const LogMessageStream&) = delete;
    LogMessageStream& operator=(const LogMessageStream&) = delete;

    std::ostream& stream() { return mHeld->stream; }
    /// The text streamed so far.
    const std::string& text() const { return mHeld->buffer.text(); }
    /// Ends the text with a line end as streaming it would, and gives it.
    const std::string& endLine();

    /// A buffer and its stream, and whether a log site holds them.
    struct Held {
        LogLineBuffer buffer;
        std::ostream stream{&buffer};
        bool taken = false;
    };

private:
    Held* mHeld = nullptr;
    std::unique_ptr<Held> mOwn;
};

}  // namespace zuz
