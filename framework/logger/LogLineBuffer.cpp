/*
 * Appends streamed characters to one string; no put area is set, so single characters arrive
 * through overflow and runs through xsputn.
 */
#include "framework/logger/LogLineBuffer.h"

namespace zuz {

LogLineBuffer::int_type LogLineBuffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        mText.push_back(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
}

std::streamsize LogLineBuffer::xsputn(const char* text, std::streamsize count) {
    mText.append(text, static_cast<std::size_t>(count));
    return count;
}

}  // namespace zuz
