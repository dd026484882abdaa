/*
 * Keeps the settings as members of one JSON object and goes back to the file on every read and
 * write instead of holding a copy in memory. A read loads and parses the file, looks the key up
 * and narrows the status of its answer until the value has passed the checks. A write loads the
 * same object, changes one member and puts the whole text into a temporary file, whose commit
 * comes last. The mutex spans each of these sequences, so that two calls on the same object cannot
 * interleave between loading and replacing.
 */
#include "platform/settings/SettingsFileStore.h"

#include "framework/files/FileContents.h"
#include "framework/files/TempFile.h"
#include "framework/json/BoundedJson.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

/// A settings store holds a handful of values.
constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;

/// The whole file, or an errno when it cannot be read (ENOENT: there is none,
/// EFBIG: it is over kMaxSettingsBytes).
int readWholeFile(const std::string& path, std::string& content) {
    // Each outcome becomes an errno so that the caller can pass it to strerror; one without a
    // closer match ends as EIO.
    switch (Zava::ReadRegularFile(path, kMaxSettingsBytes, content)) {
    case Zava::BoundedRead::Ok: return 0;
    case Zava::BoundedRead::Missing: return ENOENT;
    case Zava::BoundedRead::NotRegularFile: return EISDIR;
    case Zava::BoundedRead::TooLarge: return EFBIG;
    case Zava::BoundedRead::Unreadable: break;
    }
    return EIO;
}

bool parseObject(const std::string& content, rapidjson::Document& doc) {
    return zuz::parseJson(content, doc).ok() && doc.IsObject();
}

}  // namespace

SettingsFileStore::SettingsFileStore(std::string folder) : mFolder(std::move(folder)) {
    // The file name is appended directly, so "/home/u/cfg" needs its slash. An empty folder stays
    // empty, which keeps the path relative to the working directory instead of moving it to the
    // root.
    if (!mFolder.empty() && mFolder.back() != '/') {
        mFolder += '/';
    }
}

std::string SettingsFileStore::filePath() const {
    return mFolder + FILE_NAME;
}

SettingsRead SettingsFileStore::read(const std::string& key) const {
    std::lock_guard lock(mMutex);
    SettingsRead answer;
    std::string content;
    if (const int error = readWholeFile(filePath(), content); error != 0) {
        answer.status = error == ENOENT ? SettingsRead::NO_STORE : SettingsRead::STORE_UNREADABLE;
        answer.error = std::strerror(error);
        return answer;
    }
    rapidjson::Document doc;
    if (!parseObject(content, doc)) {
        // The status is still its default, STORE_UNREADABLE, so only the text is set.
        answer.error = "the settings file is not a JSON object";
        return answer;
    }
    const auto member = doc.FindMember(key.c_str());
    if (member == doc.MemberEnd()) {
        answer.status = SettingsRead::NO_VALUE;
        answer.error = "no such value";
        return answer;
    }
    // Set ahead of the checks so that both early returns below carry it; FOUND replaces it at the
    // end.
    answer.status = SettingsRead::VALUE_UNREADABLE;
    if (!member->value.IsString()) {
        answer.error = "the value is not a text";
        return answer;
    }
    const std::string value(member->value.GetString(), member->value.GetStringLength());
    // The added byte stands for the terminating zero: 1023 bytes pass, 1024 are refused. The full
    // length counts, even when a zero byte would cut the text shorter.
    if (value.size() + 1 > VALUE_LIMIT) {
        answer.error = "the value is longer than " + std::to_string(VALUE_LIMIT - 1) + " bytes";
        return answer;
    }
    // A registry text ends at its first zero byte, whatever follows.
    answer.value = value.substr(0, value.find('\0'));
    answer.status = SettingsRead::FOUND;
    return answer;
}

bool SettingsFileStore::write(const std::string& key, const std::string& value, std::string& error) {
    std::lock_guard lock(mMutex);
    std::error_code ec;
    std::filesystem::create_directories(mFolder, ec);
    rapidjson::Document doc;
    std::string content;
    // A file that cannot be read as settings holds nothing worth keeping: it is replaced.
    if (readWholeFile(filePath(), content) != 0 || !parseObject(content, doc)) {
        // Also drops whatever a failed parse left behind; FindMember and AddMember below require
        // an object.
        doc.SetObject();
    }
    auto& allocator = doc.GetAllocator();
    // Copied into the document's allocator. RapidJSON moves a value on assignment and on
    // AddMember, so text is used up by whichever branch runs.
    rapidjson::Value text(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), allocator);
    if (auto member = doc.FindMember(key.c_str()); member != doc.MemberEnd()) {
        member->value = text;
    } else {
        doc.AddMember(rapidjson::Value(key.c_str(), static_cast<rapidjson::SizeType>(key.size()), allocator), text,
                      allocator);
    }
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    Zava::TempFile file(filePath(), 0600);
    if (!file.isOpen() || !file.write(buffer.GetString(), buffer.GetSize()) || !file.write("\n", 1) ||
        !file.commit()) {
        // A failure that left no error number is reported as EIO, since strerror(0) would read
        // like a success.
        error = std::strerror(file.error() != 0 ? file.error() : EIO);
        return false;
    }
    return true;
}
