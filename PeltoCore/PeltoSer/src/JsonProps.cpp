/*
 * Converts settings between JSON and the Any variant, in both directions, and reads and writes
 * them as files. Reading walks nested objects and arrays with an explicit stack of open values,
 * while writing recurses through anyToJson and the two container functions. What cannot be
 * represented on the other side, a JSON null or an empty Any, raises BaseException.
 */
#include "PeltoCore/PeltoSer/include/JsonProps.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <fstream>
#include <vector>

namespace zuz {

void readPropertiesFromJsonFile(const std::string& path, ServiceProperties& props) {
    rapidjson::Document doc;
    loadJsonFile(path, doc);
    // Taking another top level as an object would read past the value.
    if (!doc.IsObject()) {
        ZUZ_RAISE("Json top level is not an object: " << "fname=\"" << path << "\" ");
    }
    jsonObjectToProperties(doc, props);
}

namespace {

/// A value that holds no other value as the narrowest fitting Any.
Any scalarToAny(const rapidjson::Value& value) {
    // The order decides the type, since a small number passes several of these tests: 5 becomes
    // int, 3000000000 unsigned int, -3000000000 long long and 1.0 double.
    if (value.IsInt()) {
        return Any(value.GetInt());
    }
    if (value.IsUint()) {
        return Any(value.GetUint());
    }
    if (value.IsInt64()) {
        return Any(static_cast<long long>(value.GetInt64()));
    }
    if (value.IsUint64()) {
        return Any(static_cast<unsigned long long>(value.GetUint64()));
    }
    if (value.IsDouble()) {
        return Any(value.GetDouble());
    }
    if (value.IsBool()) {
        return Any(value.GetBool());
    }
    if (value.IsString()) {
        // Up to the first NUL, like every other reader of these texts.
        return Any(std::string(value.GetString()));
    }
    // Objects and arrays are handled by the caller, so only null gets here.
    ZUZ_RAISE("Unknown JSON type");
}

bool holdsValues(const rapidjson::Value& value) {
    return value.IsObject() || value.IsArray();
}

/// An object or array being converted: the next of its members or elements, and those converted so far.
struct OpenValue {
    explicit OpenValue(const rapidjson::Value& opened) : value(&opened) {}

    // Borrowed from the document being converted, which must outlive the conversion.
    const rapidjson::Value* value;
    rapidjson::SizeType next = 0;
    ServiceProperties props;
    AnyList list;

    rapidjson::SizeType size() const { return value->IsObject() ? value->MemberCount() : value->Size(); }
    const rapidjson::Value& child(rapidjson::SizeType index) const {
        return value->IsObject() ? (value->MemberBegin() + index)->value : (*value)[index];
    }
    /// Keeps the converted value of the member or element taken last; the first of repeated names wins.
    void keep(Any converted) {
        // The caller has already advanced next past this child, so its name is found at next - 1.
        if (value->IsObject()) {
            const rapidjson::Value& name = (value->MemberBegin() + (next - 1))->name;
            props.insert({std::string(name.GetString(), name.GetStringLength()), std::move(converted)});
        } else {
            list.push_back(std::move(converted));
        }
    }
    // Moves the collected values out, so it is called once, when every child has been kept.
    Any finish() { return value->IsObject() ? Any(std::move(props)) : Any(std::move(list)); }
};

}  // namespace

// For {"a":[1,2]} the object is opened, then the array on top of it. The array keeps 1 and 2, is
// finished and popped, and the object keeps the list under "a". The object is then finished as the
// last open value and returned.
Any jsonToAny(const rapidjson::Value& value) {
    if (!holdsValues(value)) {
        return scalarToAny(value);
    }
    // One entry per open object or array instead of one call per level: the document's depth costs no stack.
    std::vector<OpenValue> open;
    open.emplace_back(value);
    while (true) {
        // This reference dies when the vector grows or shrinks, so it is not used after
        // emplace_back or pop_back and is fetched anew each round.
        OpenValue& top = open.back();
        if (top.next == top.size()) {
            // Taken out before the pop destroys the entry; the parent is only on top once the
            // child is gone.
            Any finished = top.finish();
            open.pop_back();
            if (open.empty()) {
                return finished;
            }
            open.back().keep(std::move(finished));
            continue;
        }
        // Advancing before the child is converted means the parent resumes at the following one
        // when a nested value closes. The child belongs to the document, so it stays valid while
        // the stack grows.
        const rapidjson::Value& child = top.child(top.next++);
        if (holdsValues(child)) {
            open.emplace_back(child);
        } else {
            top.keep(scalarToAny(child));
        }
    }
}

// Each value is converted even if its key is already held, so a null raises there too. Members
// inserted before a raise remain in props.
void jsonObjectToProperties(const rapidjson::Value& object, ServiceProperties& props) {
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        props.insert({std::string(it->name.GetString(), it->name.GetStringLength()), jsonToAny(it->value)});
    }
}

void jsonArrayToList(const rapidjson::Value& array, AnyList& list) {
    for (const auto& element : array.GetArray()) {
        list.push_back(jsonToAny(element));
    }
}

void anyToJson(const Any& value, rapidjson::Value& json, JsonAllocator& allocator) {
    // The held types are matched exactly, so the order of these tests does not affect the result.
    if (const auto* props = value.heldPointer<ServiceProperties>()) {
        propertiesToJsonObject(*props, json, allocator);
    } else if (const auto* list = value.heldPointer<AnyList>()) {
        listToJsonArray(*list, json, allocator);
    } else if (const auto* i = value.heldPointer<int>()) {
        json.SetInt(*i);
    } else if (const auto* u = value.heldPointer<unsigned int>()) {
        json.SetUint(*u);
    } else if (const auto* ll = value.heldPointer<long long>()) {
        json.SetInt64(*ll);
    } else if (const auto* ull = value.heldPointer<unsigned long long>()) {
        json.SetUint64(*ull);
    } else if (const auto* d = value.heldPointer<double>()) {
        json.SetDouble(*d);
    } else if (const auto* b = value.heldPointer<bool>()) {
        json.SetBool(*b);
    } else if (const auto* s = value.heldPointer<std::string>()) {
        // Passing the allocator copies the characters, so the JSON does not depend on the settings
        // staying alive.
        json.SetString(s->c_str(), static_cast<rapidjson::SizeType>(s->size()), allocator);
    } else {
        ZUZ_RAISE("Unexpected type: " << "tp=\"" << value.Type().name() << "\" ");
    }
}

void propertiesToJsonObject(const ServiceProperties& props, rapidjson::Value& json, JsonAllocator& allocator) {
    json.SetObject();
    for (const auto& [key, value] : props) {
        rapidjson::Value name(key.c_str(), static_cast<rapidjson::SizeType>(key.size()), allocator);
        rapidjson::Value member;
        anyToJson(value, member, allocator);
        // Moves name and member into the object and leaves both null. AddMember does not look for
        // repeated names, but the map's keys are unique.
        json.AddMember(name, member, allocator);
    }
}

void listToJsonArray(const AnyList& list, rapidjson::Value& json, JsonAllocator& allocator) {
    json.SetArray();
    for (const auto& element : list) {
        rapidjson::Value item;
        anyToJson(element, item, allocator);
        json.PushBack(item, allocator);
    }
}

// The whole text is built in memory first, and the file is opened, and thereby emptied, only once
// that has succeeded.
void writePropertiesToJsonFile(const std::string& path, const ServiceProperties& props) {
    rapidjson::Document doc;
    // The document is itself the root value, filled from its own allocator.
    propertiesToJsonObject(props, doc, doc.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    // A value JSON cannot hold (NaN, infinity) stops the writer; a cut-off text
    // must not replace a good file.
    if (!doc.Accept(writer)) {
        ZUZ_RAISE("Cannot serialise: " << "fname=\"" << path << "\" ");
    }
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out) {
        ZUZ_RAISE("Cannot open: " << "fname=\"" << path << "\" ");
    }
    out.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize()));
    // Closing flushes what the stream still buffers, so a late write failure shows up in the check
    // that follows.
    out.close();
    if (!out) {
        ZUZ_RAISE("Cannot write: " << "fname=\"" << path << "\" ");
    }
}

}  // namespace zuz
