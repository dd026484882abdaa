#include "messaging/payloads/PayloadShape.h"

#include "framework/logger/Logger.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <vector>

namespace zuz::com {
namespace {

/// Hands the reader's events to the document for what the shapes read, and counts the bounded lists.
class ShapedHandler {
public:
    ShapedHandler(rapidjson::Document& document, const PayloadShape& root, std::size_t replyBytes)
        : mDocument(document), mRoot(root), mReplyBytes(replyBytes), mCounts(root.bounds.size(), 0) {
        mLimits.reserve(root.bounds.size());
        for (const PayloadBound& bound : root.bounds) {
            mLimits.push_back(bound.limit(replyBytes));
        }
        // Never grown while the document is built, so that none of its blocks lies among the document's.
        mFrames.reserve(kMaxJsonDepth + 1);
    }

    bool tooDeep() const { return mDepth.passed(); }
    bool refused() const { return !mBuilding; }
    /// The first bound passed, as its refusal tells it.
    std::string beyond() const {
        for (std::size_t i = 0; i < mCounts.size(); ++i) {
            if (mCounts[i] > mLimits[i]) {
                std::string why = "more than " + std::to_string(mLimits[i]) + " " + mRoot.bounds[i].what;
                if (mLimits[i] < mRoot.bounds[i].max) {
                    why += " in " + std::to_string(mReplyBytes) + " bytes";
                }
                return why;
            }
        }
        return {};
    }

    bool Null() {
        return scalar([this] { return mDocument.Null(); });
    }
    bool Bool(bool b) {
        return scalar([&] { return mDocument.Bool(b); });
    }
    bool Int(int i) {
        return scalar([&] { return mDocument.Int(i); });
    }
    bool Uint(unsigned u) {
        return scalar([&] { return mDocument.Uint(u); });
    }
    bool Int64(std::int64_t i) {
        return scalar([&] { return mDocument.Int64(i); });
    }
    bool Uint64(std::uint64_t u) {
        return scalar([&] { return mDocument.Uint64(u); });
    }
    bool Double(double d) {
        return scalar([&] { return mDocument.Double(d); });
    }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
        return scalar([&] { return mDocument.RawNumber(text, length, copy); });
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return scalar([&] { return mDocument.String(text, length, copy); });
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        if (mSettled) {
            return true;
        }
        Frame& frame = mFrames.back();
        frame.pending = nullptr;
        frame.pendingKept = false;
        if (frame.shape == nullptr) {
            return true;
        }
        const std::string_view key(text, length);
        const std::span<const PayloadShape::Member> members = frame.shape->members;
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i].name != key) {
                continue;
            }
            const std::uint32_t bit = std::uint32_t{1} << i;
            if ((frame.seen & bit) != 0) {
                return true;  // a decoder finds the first of the name only
            }
            frame.seen |= bit;
            frame.pending = members[i].shape;
            frame.pendingKept = frame.building && mBuilding;
            if (!frame.pendingKept) {
                return true;
            }
            if (!frame.started) {
                frame.started = true;
                if (!mDocument.StartObject()) {
                    return false;
                }
            }
            ++frame.children;
            return mDocument.Key(text, length, copy);
        }
        return true;
    }
    bool StartObject() {
        if (!mDepth.enter()) {
            return false;
        }
        if (mSettled) {
            return true;
        }
        const Place at = place();
        const PayloadShape* shape = at.shape != nullptr && !at.shape->members.empty() ? at.shape : nullptr;
        return open(at, shape, true);
    }
    bool EndObject(rapidjson::SizeType) {
        mDepth.leave();
        if (mSettled) {
            return true;
        }
        const Frame frame = close();
        if (!frame.building || !mBuilding) {
            return true;
        }
        if (!frame.started) {
            // Held none of its members: the array it stands in holds one element less.
            --mFrames.back().children;
            return true;
        }
        return mDocument.EndObject(frame.children);
    }
    bool StartArray() {
        if (!mDepth.enter()) {
            return false;
        }
        if (mSettled) {
            return true;
        }
        const Place at = place();
        const PayloadShape* shape = at.shape != nullptr && at.shape->elements != nullptr ? at.shape : nullptr;
        return open(at, shape, false);
    }
    bool EndArray(rapidjson::SizeType) {
        mDepth.leave();
        if (mSettled) {
            return true;
        }
        const Frame frame = close();
        return !frame.building || !mBuilding || mDocument.EndArray(frame.children);
    }

private:
    /// An open object or array.
    struct Frame {
        /// What is read of it; null: nothing (not read, or read as null).
        const PayloadShape* shape = nullptr;
        bool object = false;
        /// Whether it is being built into the document.
        bool building = false;
        /// Members or elements handed to the document.
        rapidjson::SizeType children = 0;
        /// Of an object: the shape's members met so far, and the one whose value comes next.
        std::uint32_t seen = 0;
        const PayloadShape* pending = nullptr;
        bool pendingKept = false;
        /// Handed to the document yet: an element dropped when empty is, at its first member read.
        bool started = true;
    };
    /// Where the next value stands: what is read of it, and whether it goes into the document.
    struct Place {
        const PayloadShape* shape;
        bool kept;
        /// An element of an array.
        bool element = false;
    };

    Place place() {
        if (mFrames.empty()) {
            return {&mRoot, mBuilding};
        }
        Frame& parent = mFrames.back();
        if (parent.object) {
            return {parent.pending, parent.pendingKept};
        }
        if (parent.shape == nullptr) {
            return {nullptr, false};
        }
        if (parent.shape->counter >= 0) {
            count(static_cast<std::size_t>(parent.shape->counter));
        }
        const bool kept = parent.building && mBuilding;
        if (kept) {
            ++parent.children;
        }
        return {parent.shape->elements, kept, true};
    }
    bool open(const Place& at, const PayloadShape* shape, bool object) {
        if (!at.kept) {
            // Still followed where it is read, for the bounds of a reply refused meanwhile.
            mFrames.push_back(Frame{shape, object, false});
            return true;
        }
        if (shape == nullptr) {
            mFrames.push_back(Frame{nullptr, object, false});
            return mDocument.Null();
        }
        mFrames.push_back(Frame{shape, object, true});
        if (object && at.element && shape->dropEmpty) {
            mFrames.back().started = false;
            return true;
        }
        return object ? mDocument.StartObject() : mDocument.StartArray();
    }
    Frame close() {
        const Frame frame = mFrames.back();
        mFrames.pop_back();
        return frame;
    }
    template <typename Forward>
    bool scalar(Forward forward) {
        return mSettled || !place().kept || forward();
    }
    void count(std::size_t counter) {
        if (++mCounts[counter] > mLimits[counter]) {
            // Refused: nothing more is built, and what was is dropped with the document's stack.
            mBuilding = false;
            // The first bound told is passed: no later count can change what is told, so the rest is only
            // parsed, for its faults and its depth. Following its places cost as much again as a real reply.
            mSettled = mSettled || counter == 0;
        }
    }

    rapidjson::Document& mDocument;
    const PayloadShape& mRoot;
    std::size_t mReplyBytes;
    /// Of each bound, for this reply's size.
    std::vector<std::size_t> mLimits;
    JsonDepthBound mDepth;
    std::vector<Frame> mFrames;
    std::vector<std::size_t> mCounts;
    bool mBuilding = true;
    /// The refusal told can no longer change: the frames and counts are no longer kept.
    bool mSettled = false;
};

}  // namespace

bool holdsAnyMember(const rapidjson::Value& value, const PayloadShape& shape) {
    if (!value.IsObject()) {
        return false;
    }
    for (const PayloadShape::Member& member : shape.members) {
        const rapidjson::Value name(rapidjson::StringRef(member.name.data(), member.name.size()));
        if (value.FindMember(name) != value.MemberEnd()) {
            return true;
        }
    }
    return false;
}

std::size_t countHolding(const rapidjson::Value& array, const PayloadShape& shape, LogLineTally& tally,
                         const char* skipped) {
    std::size_t holding = 0;
    for (const rapidjson::Value& element : array.GetArray()) {
        if (holdsAnyMember(element, shape)) {
            ++holding;
        } else {
            tally.add(LOG_WARN, skipped);
        }
    }
    return holding;
}

PayloadParse parsePayload(std::string_view text, const PayloadShape& root, rapidjson::Document& document) {
    ShapedHandler handler(document, root, text.size());
    rapidjson::ParseResult parsed;
    auto generator = [&text, &handler, &parsed](rapidjson::Document&) {
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        rapidjson::Reader reader;
        parsed = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
        return !parsed.IsError() && !handler.refused();
    };
    document.Populate(generator);
    PayloadParse result;
    result.result.code = parsed.Code();
    result.result.offset = parsed.Offset();
    result.result.tooDeep = handler.tooDeep();
    if (result.result.ok()) {
        result.beyond = handler.beyond();
    }
    return result;
}

}  // namespace zuz::com
