#pragma once

#include "tools/groundsim/lib/TileSizeTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace groundsim {

/// Fills the client's tile size database at the start, for the estimate of a client started right after.
/// Measuring takes a while (half a minute on a busy machine), so a copy may be kept across runs: when the
/// kept copy was made from the same inputs (the simulator's build and options), the client's file gets its
/// sizes at once and they are measured anew meanwhile, for the client's file and the next run. Without a
/// kept copy of those inputs they are measured before `fill` returns.
class KeptTileSizes {
public:
    /// Told each line to print, and whether it tells a failure.
    using Report = std::function<void(const std::string& line, bool failed)>;

    /// No copy is kept when `keptFile` is empty.
    KeptTileSizes(const TileSizeTable& table, std::string clientFile, std::string keptFile, std::string inputs,
                  Report report);
    /// Stops the measuring `fill` left running.
    ~KeptTileSizes() = default;
    KeptTileSizes(const KeptTileSizes&) = delete;
    KeptTileSizes& operator=(const KeptTileSizes&) = delete;

    /// Writes the client's file from the kept copy or from a measure at `moment`; false when neither
    /// gave it sizes. `stopped` ends the measuring early.
    bool fill(std::int64_t moment, const std::function<bool()>& stopped);
    /// Waits until the measuring `fill` left running has ended.
    void finish();

private:
    /// Measures at `moment` and stores the sizes in the client's file and the kept copy.
    bool measureAndStore(std::int64_t moment, TileSizeTable::Pace pace, const std::function<bool()>& stopped) const;

    const TileSizeTable& mTable;
    const std::string mClientFile;
    const std::string mKeptFile;
    const std::string mInputs;
    const Report mReport;
    std::jthread mRemeasure;
};

}  // namespace groundsim
