// groundsim: answers the EFB client's requests on a broker with generated data.
//   groundsim [--host H] [--port P] [--user U] [--exchange X] [--routing-key K]
//             [--tile-bytes N] [--delay MS] [--drop N,..] [--duplicate N,..] [--corrupt N,..]
//             [--airac] [--assignment FILE] [--dispatch-mode M] [--weather-epoch S]
//             [--dispatcher-flights] [--dispatcher-flights-at S] [--rename-saved SUFFIX]
//             [--damage-tiles random|third] [--tile-sizes FILE [--tile-sizes-kept KEPT]]
//             [--print-client-config [--client-queue Q]]
// --dispatcher-flights serves 40 flights around now in the flight lists (see README);
// --dispatcher-flights-at serves them around the fixed moment S (seconds since 1970);
// --assignment starts with a dispatcher's profiles and assignment from FILE (see README);
// --dispatch-mode serves a customization with that "dispatch.mode" ("none" when not given:
// "pilot" makes the client a crew's, "dispatcher" a dispatcher's); --weather-epoch serves the
// gridded weather as it was at S (seconds since 1970) at the start, whatever the time of day;
// --rename-saved acknowledges every saved profile as renamed to its name followed by SUFFIX;
// --tile-sizes writes the sizes of the weather tiles it sends into FILE, the client's tile size
// database ("tilesize.sqlite3" in its cache folder), before it prints that it is answering;
// --tile-sizes-kept KEPT keeps a copy of them in KEPT, which a later start of the same build with the
// same options writes into FILE at once, measuring them anew while it answers;
// --airac also answers navigation-data requests, sent on "<K>.airac", with cycles generated
// for today; --print-client-config prints the client's adapter property file for this
// broker and ends, with Q as the client's reply queue when --client-queue gives one (else the
// client names its queue after the computer and its first free instance slot). The password
// comes from KIV_GROUNDSIM_PASSWORD ("guest" when unset).
// Every request is printed as "groundsim: request <type> <payload>", one line each.
#include "PeltoCore/PeltoSer/include/JsonProps.h"
#include "framework/time/CurrentTime.h"
#include "tools/groundsim/lib/AiracCycleResponder.h"
#include "tools/groundsim/lib/AmqpGroundService.h"
#include "tools/groundsim/lib/DemoAiracCycles.h"
#include "tools/groundsim/lib/KeptTileSizes.h"
#include "tools/groundsim/lib/TileSizeTable.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t gStop = 0;
// The simulator's threads print requests while the main thread prints its own lines.
std::mutex gOutput;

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
                 "                 [--airac] [--assignment FILE] [--dispatch-mode M] [--weather-epoch S]\n"
                 "                 [--dispatcher-flights] [--dispatcher-flights-at S] [--rename-saved SUFFIX]\n"
                 "                 [--damage-tiles random|third] [--tile-sizes FILE [--tile-sizes-kept KEPT]]\n"
                 "                 [--print-client-config [--client-queue Q]]\n"
                 "The password is read from KIV_GROUNDSIM_PASSWORD.\n";
    return 2;
}

void printClientConfiguration(const groundsim::BrokerSettings& broker, const std::string& clientQueue) {
    zuz::ServiceProperties configuration = groundsim::demoClientConfiguration(broker);
    if (!clientQueue.empty()) {
        configuration["queue"] = clientQueue;
    }
    rapidjson::Document document;
    zuz::propertiesToJsonObject(configuration, document, document.GetAllocator());
    rapidjson::StringBuffer text;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
    writer.SetIndent(' ', 4);
    document.Accept(writer);
    std::cout << text.GetString() << std::endl;
}

/// The navigation-data side, on its own key so that the weather side never answers those requests.
std::unique_ptr<groundsim::AiracCycleResponder> startAiracResponder(const groundsim::BrokerSettings& broker) {
    groundsim::BrokerSettings airac = broker;
    airac.routingKey = groundsim::airacRoutingKey(broker);
    auto responder = std::make_unique<groundsim::AiracCycleResponder>(airac);
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("groundsim-airac-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    groundsim::serveGeneratedCycles(*responder, today, work.string());
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    if (!responder->start()) {
        return nullptr;
    }
    return responder;
}

/// What the tile sizes are made from: this build of the program and the options that change the packages.
std::string tileSizeInputs(std::size_t tileBytes, const std::optional<std::int64_t>& weatherEpoch,
                           groundsim::WeatherPackageGenerator::TileDamage damage) {
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    const auto size = failed ? 0 : std::filesystem::file_size(program, failed);
    const auto written = failed ? 0 : std::filesystem::last_write_time(program, failed).time_since_epoch().count();
    if (failed) {
        // Nothing tells one build from another: no copy is taken as this build's.
        return std::string();
    }
    return "program " + program.string() + " " + std::to_string(size) + " " + std::to_string(written) +
           "; tile bytes " + std::to_string(tileBytes) + "; weather epoch " +
           (weatherEpoch ? std::to_string(*weatherEpoch) : std::string("now")) + "; damage " +
           std::to_string(static_cast<int>(damage));
}

}  // namespace

int main(int argc, char** argv) {
    groundsim::BrokerSettings broker;
    groundsim::Faults faults;
    std::size_t tileBytes = 1024;
    bool airac = false;
    bool dispatcherFlights = false;
    bool printConfiguration = false;
    std::string assignmentFile;
    std::string dispatchMode = "none";
    std::optional<std::int64_t> weatherEpoch;
    std::optional<std::int64_t> dispatcherMoment;
    std::string renameSuffix;
    std::string clientQueue;
    std::string tileSizesFile;
    std::string keptTileSizesFile;
    using Damage = groundsim::WeatherPackageGenerator::TileDamage;
    Damage tileDamage = Damage::None;
    if (const char* password = std::getenv("KIV_GROUNDSIM_PASSWORD")) {
        broker.password = password;
    }
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string option = argv[i];
            if (option == "--airac") {
                airac = true;
                continue;
            }
            if (option == "--dispatcher-flights") {
                dispatcherFlights = true;
                continue;
            }
            if (option == "--print-client-config") {
                printConfiguration = true;
                continue;
            }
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
            else if (option == "--assignment") assignmentFile = value;
            else if (option == "--dispatch-mode") dispatchMode = value;
            else if (option == "--weather-epoch") weatherEpoch = std::stoll(value);
            else if (option == "--dispatcher-flights-at") dispatcherMoment = std::stoll(value);
            else if (option == "--rename-saved") renameSuffix = value;
            else if (option == "--client-queue") clientQueue = value;
            else if (option == "--tile-sizes") tileSizesFile = value;
            else if (option == "--tile-sizes-kept") keptTileSizesFile = value;
            else if (option == "--damage-tiles" && value == "random") tileDamage = Damage::RandomBytes;
            else if (option == "--damage-tiles" && value == "third") tileDamage = Damage::CutToAThird;
            else return usage();
        }
    } catch (const std::exception&) {
        return usage();
    }
    if (printConfiguration) {
        printClientConfiguration(broker, clientQueue);
        return 0;
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    groundsim::AmqpGroundService service(broker, faults, tileBytes);
    service.simulator().setDispatchMode(dispatchMode);
    service.simulator().setDispatcherFlights(dispatcherFlights);
    if (dispatcherMoment) {
        service.simulator().setDispatcherFlightsMoment(*dispatcherMoment);
    }
    if (weatherEpoch) {
        service.simulator().setWeatherEpoch(*weatherEpoch);
    }
    service.simulator().setRenameSuffix(renameSuffix);
    service.simulator().setTileDamage(tileDamage);
    if (!assignmentFile.empty()) {
        std::ifstream file(assignmentFile, std::ios::binary);
        const std::string document{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (!file || !service.simulator().loadAssignment(document)) {
            std::cerr << "groundsim: no assignment in " << assignmentFile << "\n";
            return 1;
        }
    }
    service.simulator().setRecorder([](int type, const std::string& payload) {
        const std::lock_guard lock(gOutput);
        std::cout << "groundsim: request " << type << " " << payload << std::endl;
    });
    if (!service.start()) {
        std::cerr << "groundsim: no connection to " << broker.host << ":" << broker.port << "\n";
        return 1;
    }
    std::unique_ptr<groundsim::AiracCycleResponder> cycles;
    if (airac) {
        try {
            cycles = startAiracResponder(broker);
        } catch (const std::exception& error) {
            std::cerr << "groundsim: no navigation data: " << error.what() << "\n";
        }
        if (!cycles) {
            service.stop();
            std::cerr << "groundsim: navigation data not served on " << groundsim::airacRoutingKey(broker) << "\n";
            return 1;
        }
    }
    // The client reads the sizes for its first download estimate, right after its sign-in: they are written
    // before this service says it is answering, which is what a demo waits for before it starts the client.
    // Requests that come meanwhile are answered already.
    const groundsim::TileSizeTable sizes(service.simulator().packages());
    std::optional<groundsim::KeptTileSizes> tileSizes;
    if (!tileSizesFile.empty()) {
        tileSizes.emplace(sizes, tileSizesFile, keptTileSizesFile,
                          tileSizeInputs(tileBytes, weatherEpoch, tileDamage),
                          [](const std::string& line, bool failed) {
                              const std::lock_guard lock(gOutput);
                              (failed ? std::cerr : std::cout) << "groundsim: " << line << std::endl;
                          });
        tileSizes->fill(currentTime(), [] { return gStop != 0; });
    }
    std::unique_lock output(gOutput);
    std::cout << "groundsim: answering " << broker.exchange << "/" << broker.routingKey
              << (airac ? " and " + groundsim::airacRoutingKey(broker) : std::string()) << " on " << broker.host << ":"
              << broker.port << std::endl;
    output.unlock();
    while (gStop == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    tileSizes.reset();
    if (cycles) {
        cycles->stop();
    }
    service.stop();
    output.lock();
    std::cout << "groundsim: " << service.simulator().requestsSeen() << " requests, "
              << service.simulator().repliesSent() << " replies" << std::endl;
    return 0;
}
