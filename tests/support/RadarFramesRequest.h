#pragma once

// The payload of a weather request as a crew's client sends it, for the tests of the ground simulator.

#include "messaging/payloads/WxDescriptorCodec.h"

#include <cstdint>
#include <string>

namespace kivtest {

/// A request for `frames` radar frames of five minutes one after another on one tile, all of one issue.
inline std::string radarFramesRequest(int frames, std::int64_t issue = 1796904000) {
    WxDescriptor wanted;
    for (int f = 0; f < frames; ++f) {
        wanted["MetRadar"][WxTimeRange(issue)][WxTimeRange(issue + f * 300, issue + 300 + f * 300)].tiles["21-3"] =
            WxTileEntry();
    }
    zuz::com::JsonDocument document;
    document.SetObject();
    zuz::com::EncodeWxDescriptor(wanted, document);
    return zuz::com::JsonToString(document);
}

}  // namespace kivtest
