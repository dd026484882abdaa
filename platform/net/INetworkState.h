#pragma once

namespace net {

/// Whether the machine can reach beyond its own network at all.
class INetworkState {
public:
    virtual bool isInternetAvailable() const = 0;
    virtual ~INetworkState() = default;
};

}  // namespace net
