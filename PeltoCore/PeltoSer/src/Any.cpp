/*
 * Renders each type an Any can hold as text for people to read. The container overloads call
 * ToString on their elements, which leads back here, so nested values are written recursively.
 */
#include "PeltoCore/PeltoSer/include/Any.h"

#include <sstream>

namespace zuz::detail {

namespace {
template <typename T>
std::string streamed(const T& v) {
    std::ostringstream os;
    os << v;
    return os.str();
}
}  // namespace

std::string toText(int v) { return streamed(v); }
std::string toText(unsigned int v) { return streamed(v); }
// The stream's default precision applies, six significant digits: 0.123456789 becomes 0.123457.
std::string toText(double v) { return streamed(v); }
std::string toText(const std::string& v) { return v; }
std::string toText(long long v) { return streamed(v); }
std::string toText(unsigned long long v) { return streamed(v); }
std::string toText(bool v) { return v ? "1" : "0"; }

// Entries come in the hash map's unspecified order. Text values are neither quoted nor escaped, so
// the result is not JSON.
std::string toText(const ServiceProperties& v) {
    std::string text = "{";
    bool first = true;
    for (const auto& [key, value] : v) {
        text += "\n";
        if (!first) {
            text += ", ";
        }
        first = false;
        text += "\"" + key + "\" : " + value.ToString();
    }
    text += "\n}";
    return text;
}

std::string toText(const AnyList& v) {
    std::string text = "(";
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0) {
            text += ",";
        }
        text += v[i].ToString();
    }
    return text + ")";
}

}  // namespace zuz::detail
