/*
 * Reduces RTF to plain text in a single pass, with no document tree in between. The loop in read()
 * takes one character at a time, tracks braces and hands whatever follows a backslash to
 * controlSequence, which passes non-letters on to controlSymbol. They share the read position and
 * the output text, and the loop lends them its stack of hidden flags, whose top entry decides
 * whether text is kept.
 */
#include "platform/linux/RtfText.h"

#include <array>
#include <vector>

namespace kivplatform {

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns -1 for a character that is no hex digit, so that the caller can tell it from the digit
// 0.
int hexValue(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Destinations whose text is data for the renderer, not for the reader.
bool isHiddenDestination(std::string_view word) {
    constexpr std::array<std::string_view, 6> hidden{"fonttbl", "colortbl", "stylesheet", "info", "pict", "header"};
    for (const auto name : hidden) {
        if (word == name) {
            return true;
        }
    }
    return false;
}

class RtfReader {
public:
    explicit RtfReader(std::string_view rtf) : mRtf(rtf) {}

    std::string read() {
        // The stack says, per open group, whether its text is dropped.
        std::vector<bool> hidden{false};
        while (mAt < mRtf.size()) {
            const char c = mRtf[mAt++];
            if (c == '{') {
                // A nested group inherits the flag: in "{\fonttbl{\f0 Arial;}}" the inner group
                // starts hidden, so "Arial;" is dropped too.
                hidden.push_back(hidden.back());
                mGroupStart = true;
                continue;
            }
            // Taken and cleared before the character is handled, so it is true only directly after
            // an opening brace.
            const bool groupStart = mGroupStart;
            mGroupStart = false;
            if (c == '}') {
                // An unbalanced close keeps the outermost level.
                if (hidden.size() > 1) {
                    hidden.pop_back();
                }
            } else if (c == '\\') {
                controlSequence(hidden, groupStart);
            } else if (c != '\r' && c != '\n' && !hidden.back()) {
                mText.push_back(c);
            }
        }
        return mText;
    }

private:
    void controlSequence(std::vector<bool>& hidden, bool groupStart) {
        if (mAt >= mRtf.size()) {
            return;
        }
        const char first = mRtf[mAt];
        if (!isLetter(first)) {
            ++mAt;
            controlSymbol(first, hidden, groupStart);
            return;
        }
        const std::size_t wordStart = mAt;
        while (mAt < mRtf.size() && isLetter(mRtf[mAt])) {
            ++mAt;
        }
        const std::string_view word = mRtf.substr(wordStart, mAt - wordStart);
        // A numeric parameter is skipped with its sign and never used: "\li-360 Text" leaves
        // "Text".
        if (mAt < mRtf.size() && mRtf[mAt] == '-') {
            ++mAt;
        }
        while (mAt < mRtf.size() && isDigit(mRtf[mAt])) {
            ++mAt;
        }
        // One blank ends a control word and belongs to it.
        if (mAt < mRtf.size() && mRtf[mAt] == ' ') {
            ++mAt;
        }
        // Marks the innermost group only, so the closing brace that pops the entry ends the
        // hiding. The outermost entry stays false, because a group start has always pushed its
        // own.
        if (groupStart && isHiddenDestination(word)) {
            hidden.back() = true;
        }
        if (hidden.back()) {
            return;
        }
        if (word == "par" || word == "line") {
            mText.push_back('\n');
        } else if (word == "tab") {
            mText.push_back('\t');
        }
    }

    void controlSymbol(char symbol, std::vector<bool>& hidden, bool groupStart) {
        if (symbol == '*') {
            if (groupStart) {
                hidden.back() = true;
            }
            return;
        }
        if (symbol == '\'') {
            // Both digits are checked before the position moves; if either is bad, what follows
            // the apostrophe is read as ordinary text. "\'e9" gives 14 * 16 + 9 = 233. In a hidden
            // group the digits are still consumed.
            const int high = mAt < mRtf.size() ? hexValue(mRtf[mAt]) : -1;
            const int low = mAt + 1 < mRtf.size() ? hexValue(mRtf[mAt + 1]) : -1;
            if (high < 0 || low < 0) {
                return;
            }
            mAt += 2;
            if (!hidden.back()) {
                mText.push_back(static_cast<char>(high * 16 + low));
            }
            return;
        }
        if (hidden.back()) {
            return;
        }
        if (symbol == '\\' || symbol == '{' || symbol == '}') {
            mText.push_back(symbol);
        } else if (symbol == '\n' || symbol == '\r') {
            mText.push_back('\n');
        } else if (symbol == '~') {
            mText.push_back(' ');
        }
    }

    std::string_view mRtf;
    std::size_t mAt = 0;
    bool mGroupStart = false;
    std::string mText;
};

}  // namespace

std::string rtfToPlainText(std::string_view rtf) {
    return RtfReader(rtf).read();
}

}  // namespace kivplatform
