#pragma once

#include "flightplan/geodesy/TileIds.h"
#include "messaging/payloads/JsonMembers.h"
#include "weather/records/WxProductCatalogue.h"

#include <cstddef>
#include <string>

namespace zuz::com {

/// What one weather descriptor may name. Each reply's descriptor is read on the client's
/// message thread, where every later reply waits for it, and again by the store: one beyond
/// any of these is no real descriptor, and is refused whole before anything is built from it.
struct WxDescriptorBounds {
    /// One product for each source of the catalogue (elements of "Products").
    static constexpr std::size_t maxProducts = WxProductCatalogue::rowCount;
    /// Every tile of the coverage grid and "1-1", in the "Tiles" of one frame.
    static constexpr std::size_t maxTilesPerFrame = kTileRows * kTileColumns + 1;
    /// The files one weather package may hold; every tile and fragment of a reply names one of them.
    static constexpr std::size_t maxPackageFiles = 50000;
    /// Tiles and fragments of all frames together.
    static constexpr std::size_t maxEntries = maxPackageFiles;
    /// A request asks for one issue of one frame at each sample step of a product's span, and its
    /// reply answers no more: a step is at least a minute, and the longest span the download
    /// settings offer is 21 hours ahead (and the current step).
    static constexpr std::size_t maxStepsPerProduct = 21 * 60 + 1;
    /// Issues, and frames, of all products together.
    static constexpr std::size_t maxIssues = maxProducts * maxStepsPerProduct;
    static constexpr std::size_t maxFrames = maxIssues;
    /// A tile's object lies 10 levels deep (the root object being the first); the rest leaves
    /// room for members the reader does not know.
    static constexpr std::size_t maxDepth = 16;
    /// JSON values of all kinds: a descriptor at every bound above, with every member it
    /// knows, has about 516,000; the rest is room for members the reader does not know. It
    /// bounds what the parsed document takes.
    static constexpr std::size_t maxValues = 1000000;
};

/// Why a descriptor is refused.
enum class WxDescriptorRefusal {
    None,
    TooDeep,
    TooManyValues,
    TooManyProducts,
    TooManyIssues,
    TooManyFrames,
    TooManyTilesInFrame,
    TooManyEntries,
};

/// The reason as a log line tells it ("nested deeper than 16 levels").
std::string refusalText(WxDescriptorRefusal refusal);

/// A descriptor text parsed into `document` (iteratively, as `StringToJson` parses) and held to
/// the bounds while it is parsed: the parse stops at the first bound passed, so that a refused
/// text costs no more than the part of it read up to there, and leaves the document empty.
struct WxDescriptorParse {
    WxDescriptorRefusal refusal = WxDescriptorRefusal::None;
    /// The whole text is JSON (within the bounds); false also for a refused one.
    bool parsed = false;
};
WxDescriptorParse parseWxDescriptor(const std::string& text, JsonDocument& document);

/// The value of "Weather" held to the same bounds (it lies at the second level, in a root
/// object), walked without recursion.
WxDescriptorRefusal checkWxDescriptorValue(const JsonValue& weather);

}  // namespace zuz::com
