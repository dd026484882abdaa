#pragma once

#include "tools/groundsim/lib/WeatherPackage.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace groundsim {

/// What one tile of a product weighs in the packages the simulator sends.
struct TileSize {
    std::string tileId;
    std::int64_t fullSize = 0;
    /// As the package carries it.
    std::int64_t packedSize = 0;
};

/// Every product's tile sizes, in product order.
using TileSizeTables = std::vector<std::pair<std::string, std::vector<TileSize>>>;

/// The sizes of what the simulator sends, in the tile size database that the client reads
/// for its download estimate ("tilesize.sqlite3" in its cache folder): one table per product
/// download name of the catalogue, one row per coverage tile. The ground service keeps that
/// file filled; the client only reads it.
class TileSizeTable {
public:
    /// The products of the catalogue unless others are named.
    explicit TileSizeTable(const WeatherPackageGenerator& generator,
                           std::vector<std::string> products = productNames())
        : mGenerator(generator), mProducts(std::move(products)) {}

    /// Every coverage tile of the product as its frame valid from `moment` is packed.
    std::vector<TileSize> sizes(const std::string& product, std::int64_t moment) const;
    /// How the products are measured: side by side on every core, or one after another on one, which leaves
    /// the others to a client starting meanwhile.
    enum class Pace { AllCores, OneCore };
    /// Every product measured at `moment` (which takes a while); nothing once `stopped` says so.
    std::optional<TileSizeTables> measure(std::int64_t moment, Pace pace,
                                          const std::function<bool()>& stopped = [] { return false; }) const;
    /// Measures every product, then creates the tables where
    /// missing and writes the rows in one short transaction, replacing older ones; false (with
    /// the reason in `error`) when SQLite refuses.
    /// `stopped` ends the measuring early (nothing is written then).
    bool write(const std::string& path, std::int64_t moment, std::string& error,
               const std::function<bool()>& stopped = [] { return false; }) const;

    /// Writes the tables as `write` does. With `inputs` (what the sizes were made from) the file also notes
    /// them, for `read`; the client's own file has no such note.
    static bool store(const std::string& path, const TileSizeTables& tables, std::string& error,
                      const std::string& inputs = {});
    /// The products' tables of a file `store` noted the same inputs in; nothing when the file is missing,
    /// was made from other inputs or lacks a product.
    static std::optional<TileSizeTables> read(const std::string& path, const std::string& inputs,
                                              const std::vector<std::string>& products);

    const std::vector<std::string>& products() const { return mProducts; }

    /// The download names of the catalogue, each once.
    static std::vector<std::string> productNames();

private:
    const WeatherPackageGenerator& mGenerator;
    std::vector<std::string> mProducts;
};

}  // namespace groundsim
