#include "services/customization/CustomizationFlattening.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <vector>

namespace zuz {

namespace {

/// The table's text for a value the table keeps; false for one it skips.
bool valueText(const rapidjson::Value& value, std::string& text) {
    if (value.IsString()) {
        text.assign(value.GetString(), value.GetStringLength());
    } else if (value.IsBool()) {
        text = value.GetBool() ? "1" : "0";
    } else if (value.IsInt()) {
        text = std::to_string(value.GetInt());
    } else if (value.IsDouble()) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%f", value.GetDouble());
        text = buffer;
    } else {
        return false;
    }
    return true;
}

/// Collects the document's entries, up to the bounds.
class Flattener {
public:
    /// False, with the reason, at the first entry past a bound.
    bool add(const std::string& key, const rapidjson::Value& value) {
        std::string text;
        if (!valueText(value, text)) {
            return true;
        }
        if (key.size() > kMaxCustomizationKeyBytes) {
            mRefusal =
                "The customization holds a key longer than " + std::to_string(kMaxCustomizationKeyBytes) + " bytes.";
            return false;
        }
        if (mEntries.size() == kMaxCustomizationEntries && mEntries.count(key) == 0) {
            mRefusal = "The customization holds more than " + std::to_string(kMaxCustomizationEntries) + " values.";
            return false;
        }
        mEntries[key] = std::move(text);
        return true;
    }

    std::map<std::string, std::string>& entries() { return mEntries; }
    const std::string& refusal() const { return mRefusal; }

private:
    std::map<std::string, std::string> mEntries;
    std::string mRefusal;
};

bool collect(const rapidjson::Value& document, Flattener& flattener) {
    if (!document.IsObject()) {
        return flattener.add(std::string(), document);
    }
    // One entry per open object instead of one call per level: the document's depth costs no stack.
    struct OpenObject {
        rapidjson::Value::ConstMemberIterator next;
        rapidjson::Value::ConstMemberIterator end;
        std::size_t keyLength;  // of the object's own key, the prefix of its members' keys
    };
    std::vector<OpenObject> open{{document.MemberBegin(), document.MemberEnd(), 0}};
    std::string key;
    while (!open.empty()) {
        OpenObject& object = open.back();
        if (object.next == object.end) {
            open.pop_back();
            continue;
        }
        const rapidjson::Value::Member& member = *object.next++;
        key.resize(object.keyLength);
        if (open.size() > 1) {
            key += '.';
        }
        key.append(member.name.GetString(), member.name.GetStringLength());
        if (member.value.IsObject()) {
            open.push_back({member.value.MemberBegin(), member.value.MemberEnd(), key.size()});
        } else if (!flattener.add(key, member.value)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool flattenJson(const rapidjson::Value& document, std::map<std::string, std::string>& data, std::string& refusal) {
    Flattener flattener;
    if (!collect(document, flattener)) {
        refusal = flattener.refusal();
        return false;
    }
    for (auto& [key, text] : flattener.entries()) {
        data[key] = std::move(text);
    }
    return true;
}

}  // namespace zuz
