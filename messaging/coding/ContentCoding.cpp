/*
 * Turns payloads into their wire form and back by picking a base64, zlib, base85 or escape coder
 * from the content type number. Both public functions pass a dispatch function to runCoder, which
 * folds a false result and an exception into one outcome: empty output and 0. A successful coding
 * with no output bytes returns 0 as well, so 0 alone does not prove a failure. Input and output
 * must be different vectors, because the output is cleared before the input is read.
 */
#include "messaging/coding/ContentCoding.h"

#include "messaging/coding/Base64.h"
#include "messaging/coding/Base85.h"
#include "messaging/coding/ContentType.h"
#include "messaging/coding/EscapeCoding.h"
#include "messaging/coding/ZlibCoding.h"

#include <exception>
#include <iostream>

namespace zuz::com {

namespace {

bool encodeBy(const std::vector<char>& in, std::vector<char>& out, int contentType) {
    switch (contentType) {
    case CONTENT_BASE64:
        return encodeBase64(in, out);
    case CONTENT_ZLIB:
        return deflateContent(in, out);
    case CONTENT_BASE85:
        return encodeBase85(in, out);
    case CONTENT_ESCAPED:
        return escapeContent(in, out);
    // The order is deflate, then base85, and decodeBy undoes it in reverse. The && skips the
    // second step when the first one reports failure.
    case CONTENT_ZLIB_BASE85: {
        std::vector<char> deflated;
        return deflateContent(in, deflated) && encodeBase85(deflated, out);
    }
    default:
        out = in;
        return true;
    }
}

bool decodeBy(const std::vector<char>& in, std::vector<char>& out, int contentType) {
    switch (contentType) {
    case CONTENT_BASE64:
        return decodeBase64(in, out);
    case CONTENT_ZLIB:
        return inflateContent(in, out);
    case CONTENT_BASE85:
        return decodeBase85(in, out);
    case CONTENT_ESCAPED:
        return DecodeContentEscaped(in, out);
    case CONTENT_ZLIB_BASE85: {
        std::vector<char> deflated;
        return decodeBase85(in, deflated) && inflateContent(deflated, out);
    }
    default:
        out = in;
        return true;
    }
}

// The coders report to standard output, never to the log: they run on the
// transport threads and a failure is also visible as a result of 0.
template <typename Coder>
int runCoder(Coder coder, const std::vector<char>& in, std::vector<char>& out, int contentType, const char* name) {
    bool ok = false;
    try {
        ok = coder(in, out, contentType);
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
    } catch (...) {
        std::cout << name << ": exception occured" << std::endl;
    }
    // A coder that throws midway can leave partial output behind, so the clear has to cover the
    // exception paths too.
    if (!ok) {
        out.clear();
        return 0;
    }
    return static_cast<int>(out.size());
}

}  // namespace

int EncodeContent(const std::vector<char>& in, std::vector<char>& out, int contentType) {
    out.clear();
    return runCoder(encodeBy, in, out, contentType, "EncodeContent");
}

int DecodeContent(const std::vector<char>& in, std::vector<char>& out, int contentType) {
    if (in.empty()) return 0;
    out.clear();
    return runCoder(decodeBy, in, out, contentType, "DecodeContent");
}

}  // namespace zuz::com
