#pragma once

// Documents in other encodings, made in the test from UTF-8 text.

#include <iconv.h>

#include <stdexcept>
#include <string>

namespace kivtest::a633 {

/// The UTF-8 text in the named encoding (as iconv names it; "UTF-16" and "UTF-32" get a
/// byte order mark).
inline std::string encoded(const std::string& utf8, const char* encoding) {
    iconv_t converter = iconv_open(encoding, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("no converter to ") + encoding);
    }
    std::string out(utf8.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* next = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &next, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) {
        throw std::runtime_error(std::string("cannot convert to ") + encoding);
    }
    out.resize(out.size() - outLeft);
    return out;
}

inline std::string repeated(const std::string& part, std::size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

}  // namespace kivtest::a633
