// navdb: writes a navigation database, and optionally the payload of a cycle-download reply.
//
//   navdb --out FILE [--kind at|ba] [--cycle N] [--from YYYY-MM-DD] [--to YYYY-MM-DD]
//         [--airports N] [--waypoints N] [--legs N] [--seed N] [--no-sample]
//         [--payload FILE [--gzip] [--code N]]

#include "tools/navdb/NavDbGenerator.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

// Returns the exit code 2, so main can return the call directly. Failures caught as exceptions
// exit with 1 instead, and that includes a missing or unreadable option value.
int usage() {
    std::cerr << "usage: navdb --out FILE [--kind at|ba] [--cycle N] [--from DATE] [--to DATE] [--airports N]\n"
                 "             [--waypoints N] [--legs N] [--seed N] [--no-sample] [--payload FILE [--gzip] "
                 "[--code N]]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    navdb::GeneratorOptions options;
    std::string out;
    std::string payload;
    bool gzip = false;
    int code = 2;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Takes the next argument and moves i onto it, so the loop's own increment then steps
            // past it. For "--out a.db" at i = 1 it returns argv[2] and leaves i at 2. The next
            // argument is taken even if it looks like an option.
            auto value = [&]() -> std::string {
                if (i + 1 >= argc) {
                    throw std::invalid_argument("missing value of " + arg);
                }
                return argv[++i];
            };
            if (arg == "--out") {
                out = value();
            } else if (arg == "--kind") {
                options.kind = value();
            } else if (arg == "--cycle") {
                // std::stoi throws on text without a leading number or out of range, which the
                // catch below reports.
                options.cycle = std::stoi(value());
            } else if (arg == "--from") {
                options.validFrom = value();
            } else if (arg == "--to") {
                options.validTo = value();
            } else if (arg == "--airports") {
                options.syntheticAirports = std::stoi(value());
            } else if (arg == "--waypoints") {
                options.syntheticWaypoints = std::stoi(value());
            } else if (arg == "--legs") {
                options.syntheticAirwayLegs = std::stoi(value());
            } else if (arg == "--seed") {
                options.seed = static_cast<unsigned>(std::stoul(value()));
            } else if (arg == "--no-sample") {
                options.sample = false;
            } else if (arg == "--payload") {
                payload = value();
            } else if (arg == "--gzip") {
                gzip = true;
            } else if (arg == "--code") {
                code = std::stoi(value());
            } else {
                return usage();
            }
        }
        // Checked after the loop because options may come in any order.
        if (out.empty()) {
            return usage();
        }
        // Has to finish first, since the payload is made by reading this file back.
        navdb::generateDatabase(out, options);
        if (!payload.empty()) {
            // --gzip and --code matter only with --payload. The code is narrowed to one signed
            // byte, so -1 is sent as 0xFF.
            const auto bytes = navdb::downloadReplyPayload(static_cast<signed char>(code), out,
                                                           gzip ? navdb::PayloadFormat::Gzip : navdb::PayloadFormat::Zlib);
            std::ofstream file(payload, std::ios::binary | std::ios::trunc);
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // A failed open also leaves the stream in a failed state, so this one test covers
            // opening as well.
            if (!file) {
                throw std::runtime_error("cannot write " + payload);
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "navdb: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
