/*
 * Gets tile sizes into the client's file, from an earlier run's copy if one can be read and by
 * measuring otherwise. In the first case fill returns early and leaves a background thread
 * measuring; in the second it measures on the calling thread. Both paths share measureAndStore.
 */
#include "tools/groundsim/lib/KeptTileSizes.h"

#include <optional>
#include <utility>

namespace groundsim {

KeptTileSizes::KeptTileSizes(const TileSizeTable& table, std::string clientFile, std::string keptFile,
                             std::string inputs, Report report)
    : mTable(table),
      mClientFile(std::move(clientFile)),
      mKeptFile(std::move(keptFile)),
      mInputs(std::move(inputs)),
      mReport(std::move(report)) {}

bool KeptTileSizes::fill(std::int64_t moment, const std::function<bool()>& stopped) {
    const std::optional<TileSizeTables> kept =
        mKeptFile.empty() ? std::nullopt : TileSizeTable::read(mKeptFile, mInputs, mTable.products());
    if (!kept) {
        return measureAndStore(moment, TileSizeTable::Pace::AllCores, stopped);
    }
    std::string error;
    if (!TileSizeTable::store(mClientFile, *kept, error)) {
        mReport("no tile sizes in " + mClientFile + ": " + error, true);
        return false;
    }
    mReport("tile sizes in " + mClientFile + " (as an earlier run measured them; measuring them anew)", false);
    // On one core: the client starts meanwhile, and the kept sizes serve its estimates until then.
    mRemeasure = std::jthread([this, moment, stopped](const std::stop_token& token) {
        // The outer lambda holds its own copy of stopped because it outlives fill. Destroying the
        // jthread requests a stop through the token and joins, so either signal ends the
        // measuring.
        measureAndStore(moment, TileSizeTable::Pace::OneCore,
                        [&token, &stopped] { return token.stop_requested() || stopped(); });
    });
    return true;
}

// Joins without requesting a stop, so the measuring can run to its end. Does nothing if no thread
// was started.
void KeptTileSizes::finish() {
    if (mRemeasure.joinable()) {
        mRemeasure.join();
    }
}

bool KeptTileSizes::measureAndStore(std::int64_t moment, TileSizeTable::Pace pace,
                                    const std::function<bool()>& stopped) const {
    const std::optional<TileSizeTables> measured = mTable.measure(moment, pace, stopped);
    if (!measured) {
        return false;
    }
    std::string error;
    if (!TileSizeTable::store(mClientFile, *measured, error)) {
        mReport("no tile sizes in " + mClientFile + ": " + error, true);
        return false;
    }
    mReport("tile sizes in " + mClientFile, false);
    // A failure here is reported but the result stays true, since the client's file already has
    // its sizes.
    if (!mKeptFile.empty() && !TileSizeTable::store(mKeptFile, *measured, error, mInputs)) {
        mReport("tile sizes not kept in " + mKeptFile + ": " + error, true);
    }
    return true;
}

}  // namespace groundsim
