// groundsim: answers the EFB client's requests on a broker with generated data.
//   groundsim [--host H] [--port P] [--user U] [--exchange X] [--routing-key K]
//             [--tile-bytes N] [--delay MS] [--drop N,..] [--duplicate N,..] [--corrupt N,..]
// The password comes from KIV_GROUNDSIM_PASSWORD ("guest" when unset).
#include "tools/groundsim/lib/AmqpGroundService.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t gStop = 0;

void onSignal(int) { gStop = 1; }

std::set<std::uint64_t> numbers(const std::string& text) {
    std::set<std::uint64_t> out;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        if (!item.empty()) {
            out.insert(std::stoull(item));
        }
    }
    return out;
}

int usage() {
    std::cerr << "usage: groundsim [--host H] [--port P] [--user U] [--exchange X] [--routing-key K]\n"
                 "                 [--tile-bytes N] [--delay MS] [--drop N,..] [--duplicate N,..] [--corrupt N,..]\n"
                 "The password is read from KIV_GROUNDSIM_PASSWORD.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    groundsim::BrokerSettings broker;
    groundsim::Faults faults;
    std::size_t tileBytes = 1024;
    if (const char* password = std::getenv("KIV_GROUNDSIM_PASSWORD")) {
        broker.password = password;
    }
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string option = argv[i];
            if (i + 1 >= argc) {
                return usage();
            }
            const std::string value = argv[++i];
            if (option == "--host") broker.host = value;
            else if (option == "--port") broker.port = std::stoi(value);
            else if (option == "--user") broker.user = value;
            else if (option == "--exchange") broker.exchange = value;
            else if (option == "--routing-key") broker.routingKey = value;
            else if (option == "--tile-bytes") tileBytes = std::stoul(value);
            else if (option == "--delay") faults.delay = std::chrono::milliseconds(std::stol(value));
            else if (option == "--drop") faults.drop = numbers(value);
            else if (option == "--duplicate") faults.duplicate = numbers(value);
            else if (option == "--corrupt") faults.corrupt = numbers(value);
            else return usage();
        }
    } catch (const std::exception&) {
        return usage();
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    groundsim::AmqpGroundService service(broker, faults, tileBytes);
    if (!service.start()) {
        std::cerr << "groundsim: no connection to " << broker.host << ":" << broker.port << "\n";
        return 1;
    }
    std::cout << "groundsim: answering " << broker.exchange << "/" << broker.routingKey << " on " << broker.host << ":"
              << broker.port << std::endl;
    while (gStop == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    service.stop();
    std::cout << "groundsim: " << service.simulator().requestsSeen() << " requests, "
              << service.simulator().repliesSent() << " replies" << std::endl;
    return 0;
}
