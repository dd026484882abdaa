/*
 * Compresses and expands whole payloads in memory with zlib, moving the output through a fixed 32
 * KiB buffer on the stack. Errors leave as exceptions, after the zlib stream has been released and
 * the output cleared. The inflate limit is one atomic setting shared by the process, read once at
 * the start of a call that passes no limit of its own.
 */
#include "messaging/coding/ZlibCoding.h"

#include <zlib.h>

#include <array>
#include <atomic>
#include <stdexcept>
#include <string>

namespace zuz::com {

namespace {

constexpr std::size_t kChunk = 32768;

std::atomic<std::size_t>& limitSetting() {
    static std::atomic<std::size_t> limit{kDefaultInflateLimit};
    return limit;
}

// Reads stream.msg, so it has to be called before deflateEnd or inflateEnd releases the stream.
std::string zlibFailure(const char* prefix, int code, const z_stream& stream) {
    std::string text = std::string(prefix) + "(" + std::to_string(code) + ") ";
    if (stream.msg != nullptr) text += stream.msg;
    return text;
}

}  // namespace

std::size_t inflateLimit() { return limitSetting().load(); }

void setInflateLimit(std::size_t bytes) { limitSetting().store(bytes); }

bool deflateContent(const std::vector<char>& in, std::vector<char>& out) {
    out.clear();
    z_stream stream{};
    if (deflateInit(&stream, 1) != Z_OK) throw std::runtime_error("deflateInit failed while compressing.");
    // zlib declares its input pointer non-const by default but does not write through it, hence
    // the cast.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    std::array<char, kChunk> buffer;
    int code = Z_OK;
    // The whole input is offered at once with Z_FINISH. Z_OK then means the buffer filled up and
    // more output is pending, so the loop goes on with an emptied buffer until Z_STREAM_END.
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        code = deflate(&stream, Z_FINISH);
        out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - stream.avail_out));
    } while (code == Z_OK);
    if (code != Z_STREAM_END) {
        const std::string text = zlibFailure("Exception during zlib compression: ", code, stream);
        deflateEnd(&stream);
        out.clear();
        throw std::runtime_error(text);
    }
    deflateEnd(&stream);
    return true;
}

bool inflateContent(const std::vector<char>& in, std::vector<char>& out) {
    return inflateContent(in, out, inflateLimit());
}

bool inflateContent(const std::vector<char>& in, std::vector<char>& out, std::size_t limit) {
    out.clear();
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) throw std::runtime_error("inflateInit failed while decompressing.");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    std::array<char, kChunk> buffer;
    int code = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        // On a truncated stream zlib runs out of input, can make no progress and returns
        // Z_BUF_ERROR, which ends the loop and is reported below as a failure.
        code = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = buffer.size() - stream.avail_out;
        // Tested before the append, so the output stays within the limit and at most one buffer is
        // expanded beyond it. A size exactly equal to the limit is accepted.
        if (out.size() + produced > limit) {
            inflateEnd(&stream);
            out.clear();
            throw std::runtime_error("Exception during zlib decompression: inflated size exceeds the limit of " +
                                     std::to_string(limit) + " bytes");
        }
        out.insert(out.end(), buffer.data(), buffer.data() + produced);
    } while (code == Z_OK);
    if (code != Z_STREAM_END) {
        const std::string text = zlibFailure("Exception during zlib decompression: ", code, stream);
        inflateEnd(&stream);
        out.clear();
        throw std::runtime_error(text);
    }
    inflateEnd(&stream);
    return true;
}

}  // namespace zuz::com
