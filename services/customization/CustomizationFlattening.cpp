#include "services/customization/CustomizationFlattening.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <vector>

namespace zuz {

namespace {

std::string joinPath(const std::vector<std::string>& path) {
    std::string key;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) {
            key += '.';
        }
        key += path[i];
    }
    return key;
}

void flatten(const rapidjson::Value& value, std::vector<std::string>& path, std::map<std::string, std::string>& data) {
    if (value.IsObject()) {
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
            path.emplace_back(member->name.GetString(), member->name.GetStringLength());
            flatten(member->value, path, data);
            path.pop_back();
        }
        return;
    }
    std::string text;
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
        return;
    }
    data[joinPath(path)] = text;
}

}  // namespace

void flattenJson(const rapidjson::Value& document, std::map<std::string, std::string>& data) {
    std::vector<std::string> path;
    flatten(document, path, data);
}

}  // namespace zuz
