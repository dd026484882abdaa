#pragma once

#include <cstdio>
#include <string>

namespace kivtest {

/// "$" + body + "*" + the checksum of body + CR LF.
inline std::string nmeaSentence(const std::string& body) {
    unsigned int sum = 0;
    for (const char c : body) sum ^= static_cast<unsigned char>(c);
    char checksum[3];
    std::snprintf(checksum, sizeof checksum, "%02X", sum);
    return "$" + body + "*" + checksum + "\r\n";
}

/// A GGA sentence at 45.5 N, 7.25 E, 100 m.
inline std::string ggaSentence() {
    return nmeaSentence("GPGGA,123519,4530.000,N,00715.000,E,1,08,0.9,100.0,M,46.9,M,,");
}

}  // namespace kivtest
