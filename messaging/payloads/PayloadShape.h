#pragma once

#include "framework/json/BoundedJson.h"
#include "messaging/payloads/LogLineTally.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zuz::com {

/// A list of a reply whose elements together may not pass `max` ("more than <max> <what>"), nor,
/// beyond `floor` of them, one for each `bytesEach` bytes of the reply ("more than <n> <what> in
/// <size> bytes"): every element becomes a record of a few hundred bytes, which a real element pays
/// for with its texts, where one of a few bytes ("{"a":""}") would make a small reply cost ten times
/// a real one of its size. Empty elements count too. Without `bytesEach`, only `max` holds.
struct PayloadBound {
    std::size_t max;
    const char* what;
    std::size_t bytesEach = 0;
    std::size_t floor = 0;

    /// How many elements a reply of `replyBytes` bytes may hold.
    constexpr std::size_t limit(std::size_t replyBytes) const {
        if (bytesEach == 0) return max;
        const std::size_t paid = replyBytes / bytesEach;
        const std::size_t allowed = paid > floor ? paid : floor;
        return allowed < max ? allowed : max;
    }
};

/// What a decoder reads of one place of a reply: the members of an object, each with its own
/// shape, and the elements of an array. Texts, numbers and flags are read as they are wherever
/// they stand; an object or array where none is read reads as null, which no decoder takes for
/// either; a member of another name, or the same name again (a decoder finds the first), is not
/// read at all.
struct PayloadShape {
    struct Member {
        std::string_view name;
        const PayloadShape* shape;
    };
    /// Read when the value is an object; none: no object is read here. At most 32.
    std::span<const Member> members;
    /// Read when the value is an array; null: no array is read here.
    const PayloadShape* elements = nullptr;
    /// Of an array: the bound of `bounds` (of the reply's root shape) that each element counts against;
    /// -1: none.
    int counter = -1;
    /// Of the root: the bounds of the reply's lists, in the order their refusals are told.
    std::span<const PayloadBound> bounds;
    /// Of an array's elements: an object holding none of `members` is left out of the document, as
    /// its decoder skips it unread; a million of them would otherwise each take a value of the tree.
    bool dropEmpty = false;
};

/// Whether `value` is an object holding at least one of the members `shape` reads: one holding none
/// would give its decoder a record of nothing but defaults.
bool holdsAnyMember(const rapidjson::Value& value, const PayloadShape& shape);
/// The elements of the array `array` that hold one of the members `shape` reads; each other one is
/// told to `tally` as the decoder's fixed text `skipped`.
std::size_t countHolding(const rapidjson::Value& array, const PayloadShape& shape, LogLineTally& tally,
                         const char* skipped);

/// How a reply was read into its document.
struct PayloadParse {
    /// As parseJson ends on the same text.
    JsonParseResult result;
    /// Why the reply is refused ("more than 100000 flights"): the first of the root's bounds its lists
    /// pass, in their order; empty when within them all. A refused reply is read to its end without
    /// building more, so that a text that does not parse is told as such.
    std::string beyond;
};

/// Parses text as parseJson does (the same depth bound, the same end on a fault), into a document of
/// only what `root` reads: 4 MB of elements where no decoder looks would otherwise build a tree of ten
/// times a real reply. A reply refused by its bounds, or one that does not parse, leaves the document
/// as it was.
PayloadParse parsePayload(std::string_view text, const PayloadShape& root, rapidjson::Document& document);

}  // namespace zuz::com
