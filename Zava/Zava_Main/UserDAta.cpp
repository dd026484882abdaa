/*
 * Keeps one string in memory and mirrors it to a JSON file. The constructor fills it from the
 * file; setUserId changes it and has WriteToFile write the whole file again.
 */
#include "Zava/Zava_Main/UserDAta.h"

#include "framework/files/FileContents.h"
#include "framework/files/TempFile.h"
#include "framework/json/BoundedJson.h"
#include "framework/logger/Logger.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

UserDAta::UserDAta(std::string filePath) : mFilePath(std::move(filePath)) {
    std::string content;
    // Each early return leaves the identifier empty, so a caller cannot tell a missing file from a
    // malformed one.
    if (!Zava::ReadFileToString(mFilePath, content)) {
        return;
    }
    rapidjson::Document doc;
    if (!zuz::parseJson(content, doc).ok() || !doc.IsObject()) {
        return;
    }
    if (const auto member = doc.FindMember("UserId"); member != doc.MemberEnd() && member->value.IsString()) {
        // The length goes along so that an identifier with an embedded null character is kept
        // whole.
        mUserId.assign(member->value.GetString(), member->value.GetStringLength());
    }
}

bool UserDAta::setUserId(const std::string& userId) {
    mUserId = userId;
    return WriteToFile();
}

bool UserDAta::WriteToFile() {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("UserId");
    writer.String(mUserId.c_str(), static_cast<rapidjson::SizeType>(mUserId.size()));
    writer.EndObject();
    // A temporary file renamed into place: a crash mid-write must not leave an
    // empty file that drops the sign-in.
    Zava::TempFile file(mFilePath, 0600);
    // The chain stops at the first failure, so commit is reached only after both writes succeeded.
    if (file.write(buffer.GetString(), buffer.GetSize()) && file.write("\n", 1) && file.commit()) {
        return true;
    }
    ZUZ_LOG(zuz::LOG_WARN, zuz::MODULE_MAIN, "UserDAta::WriteToFile(...): Cannot save '" << mFilePath << "'");
    return false;
}
