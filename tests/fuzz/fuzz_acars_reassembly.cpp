// Feeds arbitrary fragment texts (one per line) to the reassembly, then checks
// that a body taken from the same input survives splitting and joining.
#include "messaging/acars/FragmentMaker.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <memory>
#include <string>

namespace {

void join(zuz::com::FragmentMaker& maker, const std::string& messageId, std::string& body) {
    unsigned char code = 0;
    int metaFlag = 0;
    std::string messageType;
    std::unique_ptr<zuz::com::Message::AbstractMetaData> meta;
    maker.concatenateMessage(body, messageId, code, metaFlag, messageType, meta);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    zuz::com::FragmentMaker receiver;
    receiver.setAppType("Kiv");
    std::size_t start = 0;
    while (start <= input.size()) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        std::string messageId;
        if (receiver.addFragment(input.substr(start, end - start), messageId)) {
            std::string body;
            join(receiver, messageId, body);
        }
        start = end + 1;
    }

    // Round trip: the first byte picks the fragment size, the rest is the body.
    if (size > 0) {
        const unsigned fragmentSize = 21 + data[0] % 64;
        const std::string body = input.substr(1);
        zuz::com::FragmentMaker sender;
        sender.setAppType("Kiv");
        const zuz::com::Message discard(99, std::string(), nullptr, false);
        std::list<std::string> fragments;
        sender.fragmentMessage(fragments, discard, body, fragmentSize, 10001, 0x42);
        zuz::com::FragmentMaker joiner;
        joiner.setAppType("Kiv");
        bool complete = false;
        std::string messageId;
        for (auto it = fragments.rbegin(); it != fragments.rend(); ++it) {
            if (it != fragments.rbegin() && it->size() > fragmentSize) {
                std::abort();  // only the last fragment may run over, and only by rounding
            }
            complete = joiner.addFragment(*it, messageId);
        }
        if (!fragments.empty()) {
            std::string joined;
            if (!complete) {
                std::abort();
            }
            join(joiner, messageId, joined);
            if (joined != body) {
                std::abort();
            }
        }
    }
    return 0;
}
