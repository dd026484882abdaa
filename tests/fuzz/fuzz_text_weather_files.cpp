// Reads arbitrary bytes as stored METAR, TAF, D-ATIS, PIREP and SIGMET files through the
// products' file readers: splitting into records, decoding and storing must neither
// crash nor hang, whatever the file holds.
#include "weather/text/CAirportWx.h"
#include "weather/text/Pirep.h"
#include "weather/text/Sigmet.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string fileOf(const std::string& kind) {
    return (std::filesystem::temp_directory_path() / ("kiv-fuzz-" + std::to_string(::getpid()) + "-" + kind + "_1.wdp"))
        .string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> paths{fileOf("metars"), fileOf("tafs"), fileOf("datis"), fileOf("pireps"),
                                                fileOf("sigmets")};
    // Fresh products for every input: records kept from earlier inputs would slow every
    // later run, fill memory and make a fault depend on inputs the reproducer lacks.
    CAirportWx airports(nullptr);
    Pirep pireps(nullptr);
    Sigmet sigmets(nullptr);
    sigmets.SetKeepExpired(true);
    for (const std::string& path : paths) {
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                      static_cast<std::streamsize>(size));
    }
    airports.ProcessDataFile(paths[0]);
    airports.ProcessDataFile(paths[1]);
    airports.ProcessDataFile(paths[2]);
    pireps.ProcessDataFile(paths[3]);
    // Again, so that every report is compared with those stored, as a second delivery is.
    pireps.ProcessDataFile(paths[3]);
    sigmets.ProcessDataFile(paths[4]);
    airports.CheckExpiry();
    pireps.PurgeOld();
    sigmets.PurgeExpired();
    std::vector<TextProductInfo> found;
    pireps.GetPirepVector(found);
    sigmets.GetSigmetVector(found);
    for (const std::string& path : paths) {
        std::filesystem::remove(path);
    }
    return 0;
}
