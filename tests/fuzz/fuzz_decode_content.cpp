// Every content coding must survive any wire bytes, and coding any payload
// must decode back to it.
#include "messaging/coding/ContentCoding.h"
#include "messaging/coding/ZlibCoding.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Keeps a zip bomb within the fuzzer's memory budget; the limit itself is what is tested.
    zuz::com::setInflateLimit(std::size_t{16} * 1024 * 1024);
    // The coders report failures on standard output; the fuzzer does not need them.
    std::cout.setstate(std::ios::failbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int type = 10000 + data[0] % 7;
    const std::vector<char> input(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);

    std::vector<char> decoded;
    const int decodedSize = zuz::com::DecodeContent(input, decoded, type);
    if (decodedSize != static_cast<int>(decoded.size()) && !input.empty()) std::abort();

    std::vector<char> coded;
    std::vector<char> back;
    zuz::com::EncodeContent(input, coded, type);
    if (!input.empty() && zuz::com::DecodeContent(coded, back, type) != static_cast<int>(input.size())) std::abort();
    if (!input.empty() && back != input) std::abort();
    return 0;
}
