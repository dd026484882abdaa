#pragma once

#include <streambuf>
#include <string>
#include <string_view>

namespace zuz {

/// A stream buffer that collects one log text in memory and keeps its room from text to text, so
/// that a writer composes each line without making a stream or a string for it.
class LogLineBuffer final : public std::streambuf {
public:
    void clear() { mText.clear(); }
    const std::string& text() const { return mText; }
    std::string_view view() const { return mText; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    std::string mText;
};

}  // namespace zuz
