#include "messaging/payloads/WxDescriptorBounds.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <string_view>
#include <vector>

namespace zuz::com {
namespace {

using Bounds = WxDescriptorBounds;

/// What a container is in the descriptor's structure; `Other` for what the reader ignores.
enum class Role { Root, Weather, Products, Product, Issues, Issue, Frames, Frame, Tiles, Fragments, Other };

/// The role of an object member's value, by the member's name and the object's role.
Role memberRole(Role object, std::string_view name) {
    switch (object) {
        case Role::Root:
            return name == "Weather" ? Role::Weather : Role::Other;
        case Role::Weather:
            return name == "Products" ? Role::Products : Role::Other;
        case Role::Product:
            return name == "Issues" ? Role::Issues : Role::Other;
        case Role::Issue:
            return name == "Frames" ? Role::Frames : Role::Other;
        case Role::Frame:
            return name == "Tiles" ? Role::Tiles : name == "Fragments" ? Role::Fragments : Role::Other;
        default:
            return Role::Other;
    }
}

/// The role of an array element that is an object.
Role elementRole(Role array) {
    switch (array) {
        case Role::Products:
            return Role::Product;
        case Role::Issues:
            return Role::Issue;
        case Role::Frames:
            return Role::Frame;
        default:
            return Role::Other;
    }
}

bool isArrayRole(Role role) {
    return role == Role::Products || role == Role::Issues || role == Role::Frames || role == Role::Tiles ||
           role == Role::Fragments;
}

/// Counts what a descriptor names while its events come, from the text's reader or from a
/// walk over a parsed value, and stops them at the first bound passed (an event answers false).
/// Every element of an array counts, whatever it is: the decoder looks at each.
class BoundedDescriptor {
public:
    BoundedDescriptor() { mOpen.reserve(Bounds::maxDepth); }

    /// Starts inside a root object whose member "Weather" comes next (for a walk over that value);
    /// the root counts as the value it is in a text.
    void startInWeatherMember() {
        mOpen.push_back({Role::Root, true, Role::Weather, 0});
        ++mValues;
    }

    WxDescriptorRefusal refusal() const { return mRefusal; }

    bool scalar() { return value(false, false); }
    bool startObject() { return value(true, true); }
    bool startArray() { return value(true, false); }
    void key(std::string_view name) {
        Level& object = mOpen.back();
        object.next = memberRole(object.role, name);
    }
    void end() { mOpen.pop_back(); }

private:
    struct Level {
        Role role;
        bool object;
        /// In an object: the role of the next member's value.
        Role next;
        /// In a frame: its tiles so far.
        std::size_t tiles;
    };

    bool refuse(WxDescriptorRefusal refusal) {
        mRefusal = refusal;
        return false;
    }

    bool value(bool container, bool object) {
        if (++mValues > Bounds::maxValues) {
            return refuse(WxDescriptorRefusal::TooManyValues);
        }
        Role role = Role::Other;
        if (mOpen.empty()) {
            role = object ? Role::Root : Role::Other;
        } else if (mOpen.back().object) {
            role = mOpen.back().next;
            mOpen.back().next = Role::Other;
            // A member of the wrong kind is skipped by the decoder, and holds nothing it counts.
            const bool fits = role == Role::Weather ? object : isArrayRole(role) ? container && !object : true;
            if (!fits) {
                role = Role::Other;
            }
        } else if (const WxDescriptorRefusal passed = countElement(); passed != WxDescriptorRefusal::None) {
            return refuse(passed);
        } else {
            role = object ? elementRole(mOpen.back().role) : Role::Other;
        }
        if (!container) {
            return true;
        }
        if (mOpen.size() == Bounds::maxDepth) {
            return refuse(WxDescriptorRefusal::TooDeep);
        }
        mOpen.push_back({role, object, Role::Other, 0});
        return true;
    }

    /// An element of the open array.
    WxDescriptorRefusal countElement() {
        switch (mOpen.back().role) {
            case Role::Products:
                return ++mProducts > Bounds::maxProducts ? WxDescriptorRefusal::TooManyProducts
                                                         : WxDescriptorRefusal::None;
            case Role::Issues:
                return ++mIssues > Bounds::maxIssues ? WxDescriptorRefusal::TooManyIssues : WxDescriptorRefusal::None;
            case Role::Frames:
                return ++mFrames > Bounds::maxFrames ? WxDescriptorRefusal::TooManyFrames : WxDescriptorRefusal::None;
            case Role::Tiles:
                // The frame is the object that holds this array.
                if (++mOpen[mOpen.size() - 2].tiles > Bounds::maxTilesPerFrame) {
                    return WxDescriptorRefusal::TooManyTilesInFrame;
                }
                [[fallthrough]];
            case Role::Fragments:
                return ++mEntries > Bounds::maxEntries ? WxDescriptorRefusal::TooManyEntries
                                                       : WxDescriptorRefusal::None;
            default:
                return WxDescriptorRefusal::None;
        }
    }

    std::vector<Level> mOpen;
    WxDescriptorRefusal mRefusal = WxDescriptorRefusal::None;
    std::size_t mValues = 0;
    std::size_t mProducts = 0;
    std::size_t mIssues = 0;
    std::size_t mFrames = 0;
    std::size_t mEntries = 0;
};

/// Builds the document from the reader's events once the counter has let each pass.
class BoundedBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, BoundedBuilder> {
public:
    BoundedBuilder(BoundedDescriptor& counter, JsonDocument& document) : mCounter(counter), mDocument(document) {}

    bool Null() { return mCounter.scalar() && mDocument.Null(); }
    bool Bool(bool value) { return mCounter.scalar() && mDocument.Bool(value); }
    bool Int(int value) { return mCounter.scalar() && mDocument.Int(value); }
    bool Uint(unsigned value) { return mCounter.scalar() && mDocument.Uint(value); }
    bool Int64(std::int64_t value) { return mCounter.scalar() && mDocument.Int64(value); }
    bool Uint64(std::uint64_t value) { return mCounter.scalar() && mDocument.Uint64(value); }
    bool Double(double value) { return mCounter.scalar() && mDocument.Double(value); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
        return mCounter.scalar() && mDocument.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return mCounter.scalar() && mDocument.String(text, length, copy);
    }
    bool StartObject() { return mCounter.startObject() && mDocument.StartObject(); }
    bool Key(const char* name, rapidjson::SizeType length, bool copy) {
        mCounter.key(std::string_view(name, length));
        return mDocument.Key(name, length, copy);
    }
    bool EndObject(rapidjson::SizeType members) {
        mCounter.end();
        return mDocument.EndObject(members);
    }
    bool StartArray() { return mCounter.startArray() && mDocument.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        mCounter.end();
        return mDocument.EndArray(elements);
    }

private:
    BoundedDescriptor& mCounter;
    JsonDocument& mDocument;
};

/// Feeds a parsed value to the counter as its reader would, with a stack of open
/// containers instead of recursion. False when the counter stopped it.
bool walk(const JsonValue& start, BoundedDescriptor& counter) {
    struct Open {
        const JsonValue* container;
        rapidjson::SizeType next;
    };
    std::vector<Open> open;
    const auto enter = [&](const JsonValue& value) {
        if (value.IsObject()) {
            open.push_back({&value, 0});
            return counter.startObject();
        }
        if (value.IsArray()) {
            open.push_back({&value, 0});
            return counter.startArray();
        }
        return counter.scalar();
    };
    if (!enter(start)) {
        return false;
    }
    while (!open.empty()) {
        const JsonValue& container = *open.back().container;
        const rapidjson::SizeType index = open.back().next++;
        if (container.IsObject()) {
            if (index == container.MemberCount()) {
                open.pop_back();
                counter.end();
                continue;
            }
            const auto member = container.MemberBegin() + index;
            counter.key(std::string_view(member->name.GetString(), member->name.GetStringLength()));
            if (!enter(member->value)) {
                return false;
            }
        } else {
            if (index == container.Size()) {
                open.pop_back();
                counter.end();
                continue;
            }
            if (!enter(container[index])) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

std::string refusalText(WxDescriptorRefusal refusal) {
    switch (refusal) {
        case WxDescriptorRefusal::None:
            return "within every bound";
        case WxDescriptorRefusal::TooDeep:
            return "nested deeper than " + std::to_string(Bounds::maxDepth) + " levels";
        case WxDescriptorRefusal::TooManyValues:
            return "more than " + std::to_string(Bounds::maxValues) + " values";
        case WxDescriptorRefusal::TooManyProducts:
            return "more than " + std::to_string(Bounds::maxProducts) + " products";
        case WxDescriptorRefusal::TooManyIssues:
            return "more than " + std::to_string(Bounds::maxIssues) + " issues";
        case WxDescriptorRefusal::TooManyFrames:
            return "more than " + std::to_string(Bounds::maxFrames) + " frames";
        case WxDescriptorRefusal::TooManyTilesInFrame:
            return "more than " + std::to_string(Bounds::maxTilesPerFrame) + " tiles in a frame";
        case WxDescriptorRefusal::TooManyEntries:
            return "more than " + std::to_string(Bounds::maxEntries) + " tiles and fragments";
    }
    return {};
}

WxDescriptorParse parseWxDescriptor(const std::string& text, JsonDocument& document) {
    BoundedDescriptor counter;
    bool parsed = false;
    auto generate = [&](JsonDocument& handler) {
        BoundedBuilder builder(counter, handler);
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        rapidjson::Reader reader;
        // Iterative: no recursion over the text's depth.
        parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(stream, builder).IsError();
        return parsed;
    };
    document.Populate(generate);
    return {counter.refusal(), parsed};
}

WxDescriptorRefusal checkWxDescriptorValue(const JsonValue& weather) {
    BoundedDescriptor counter;
    counter.startInWeatherMember();
    walk(weather, counter);
    return counter.refusal();
}

}  // namespace zuz::com
