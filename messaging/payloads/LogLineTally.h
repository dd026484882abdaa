#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zuz::com {

/// The lines a decoder would log once for each element of a reply, held back and logged
/// once each with their number: one reply of a million faulty elements would otherwise
/// write a million lines, and push everything else out of the small rotating log.
class LogLineTally {
public:
    /// `text` is one of the decoder's own fixed texts, so that few distinct lines are held.
    void add(int level, const std::string& text);
    /// Logs each line once, in the order first added, with " (N times)" when it was added
    /// more than once, and forgets them.
    void log();

private:
    struct Line {
        int level;
        std::string text;
        std::uint64_t count;
    };
    std::vector<Line> mLines;
};

}  // namespace zuz::com
