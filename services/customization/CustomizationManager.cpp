/*
 * Holds a flat table of dotted keys and text values and answers typed queries from it. Set-up
 * merges the minimal default text first and the stored file over it. A reply from the ground
 * service is checked, written to the file and announced, but reaches the table only when
 * ApplyReceivedCustomization reads that file. Requests are driven by the connection and failure
 * listeners and by a timer, which activate sets up and deactivate takes down. mDataMutex guards
 * the table and its hash, mSettingsMutex the texts, path and key; no method here holds both at
 * once.
 */
#include "services/customization/CustomizationManager.h"

#include "PeltoCore/PeltoSer/include/JsonUtils.h"
#include "framework/files/FileContents.h"
#include "framework/files/FileSystemUtils.h"
#include "framework/files/TempFile.h"
#include "framework/json/BoundedJson.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/logger/PrintableExcerpt.h"
#include "framework/notifications/INotificationManager.h"
#include "framework/platform/PlatformHelpers.h"
#include "framework/threads/TimedSignal.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/message/Message.h"
#include "services/customization/CustomizationCipher.h"
#include "services/customization/CustomizationFlattening.h"
#include "services/customization/CustomizationHash.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace zuz {

namespace {

using zuz::modules::CUST;
const char* const kFileName = "default";
const char* const kFileExtension = "cust";
/// The feature set is a few kilobytes; a file far beyond that is not one.
constexpr std::size_t kMaxCustomizationFileBytes = 4 * 1024 * 1024;
/// Of a reply's text no more than this goes into a log line: a real customization is a few kilobytes,
/// and one line of megabytes would push everything before it out of the rotating log files.
constexpr std::size_t kLoggedReplyBytes = 1000;

/// A plain stored file ends with a line end, added when the text has none.
bool needsLineEnd(const std::string& text) {
    // The empty case is tested first because back() on an empty string is undefined.
    return text.empty() || text.back() != '\n';
}

// Blanks inside quoted strings go too: a default value "Flight Deck" becomes "FlightDeck". The
// properties read in modified pass through here, while SetDefaultData stores its texts as given.
std::string removeWhitespace(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // isspace is undefined for negative values, which a plain char above 127 may be; hence the
        // cast.
        if (!std::isspace(static_cast<unsigned char>(c))) {
            out += c;
        }
    }
    return out;
}

/// Why text did not parse, with the line and column where the parser stopped.
std::string parseErrorText(const std::string& text, const JsonParseResult& result) {
    const TextPosition at = textPositionOfOffset(text, result.offset);
    return result.message() + " (line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ")";
}

/// Why text is no customization document; empty when it is one.
std::string customizationErrorText(const std::string& text) {
    rapidjson::Document document;
    if (const JsonParseResult result = parseJson(text, document); !result.ok()) {
        return parseErrorText(text, result);
    }
    // A trial run into a throwaway table: the bounds are tested as in a real merge while mData
    // stays untouched. On success the refusal stays empty, which is the answer for a good
    // document.
    std::map<std::string, std::string> entries;
    std::string refusal;
    flattenJson(document, entries, refusal);
    return refusal;
}

/// The leading decimal number; a text without one is 0. False only when out of range.
bool parseIntStrict(const std::string& text, int& value) {
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // Where long has 64 bits, "3000000000" parses without ERANGE and is caught by the INT_MAX
    // test; where it has 32 bits, ERANGE catches it. In both cases value is left as it was.
    if (errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// Works like parseIntStrict: "1.5 km" gives 1.5 and a text without a number gives 0. Only a result
// out of double's range is refused.
bool parseDoubleStrict(const std::string& text, double& value) {
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (errno == ERANGE) {
        return false;
    }
    value = parsed;
    return true;
}

// The table stores JSON booleans as "1" and "0"; "true" and "false" come from values given as JSON
// strings. Other spellings, such as "TRUE" or "2", are refused and leave value alone.
bool parseBool(const std::string& text, bool& value) {
    if (text == "1" || text == "true") {
        value = true;
        return true;
    }
    if (text == "0" || text == "false") {
        value = false;
        return true;
    }
    return false;
}

bool isMissing(const char* text) { return text == nullptr; }

}  // namespace

// The requester exists from construction on, so the other methods use mRequester without a null
// check.
CustomizationManager::CustomizationManager() : mRequester(std::make_unique<CustomizationRequester>(*this)) {}

CustomizationManager::~CustomizationManager() {
    // The listeners and the timer capture this, so they have to be gone before the members they
    // use are destroyed.
    deactivate();
    mRequester->stop();
}

// ---------------------------------------------------------------- service

void CustomizationManager::activate(const ServiceProperties& properties) {
    // The settings come first: Init may load the file here, and the update interval is needed for
    // the timer below.
    modified(&properties);
    if (INotificationManager* notifications = mNotificationManager.load()) {
        // A handle of 0 means not registered. On a repeated activate the former listener is
        // removed first, or each connection event would be handled twice.
        if (mConnectionHandle != 0) {
            notifications->unregister("Connection", mConnectionHandle);
        }
        mConnectionHandle = notifications->registerListener(
            "Connection", [this](const std::string& type, const std::string& content) { ConnectionEvent(type, content); });
        if (mFailureHandle != 0) {
            notifications->unregister("RequestFailed", mFailureHandle);
        }
        mFailureHandle = notifications->registerListener(
            "RequestFailed", [this](const std::string&, const std::string& content) { RequestFailed(content); });
    }
    com::IEfbClient* client = mEfbClient.load();
    // An ESTABLISHED that was told before the listener was registered has been missed, so a client
    // that is already ready is asked right away.
    if (client != nullptr && client->isReady() && mRequestNeeded.load()) {
        Request();
    }
    if (mTimer) {
        mTimer->stop();
    }
    // Seconds become milliseconds in long long, then are capped to what the timer's int can hold:
    // 86400 s gives 86400000, while 3000000 s would give 3000000000 and is cut to 2147483647, a
    // little under 25 days.
    const long long periodMs = std::min<long long>(static_cast<long long>(mUpdateInterval.load()) * 1000, INT_MAX);
    mTimer = std::make_unique<ThreadUtils::TimedSignal>([this] { Request(); }, mTimerTickMs, 1000, false);
    mTimer->setPeriod(static_cast<int>(periodMs));
    mTimer->start(static_cast<int>(periodMs));
}

// Each property is optional and an absent one keeps its present value. An exception part way ends
// the reading: the settings handled before it stay applied and the later ones, Init among them,
// are skipped.
void CustomizationManager::modified(const ServiceProperties* properties) {
    if (properties == nullptr) {
        ZUZ_LOG(LOG_WARN, CUST, "CustomizationManager::modified - us::ServiceProperties pointer is NULL.");
        return;
    }
    try {
        const ServiceProperties& props = *properties;
        if (const auto it = props.find("CustomizationMinimal"); it != props.end()) {
            // Cast and clean-up happen before the lock is taken, so the mutex covers just the
            // assignment.
            const std::string text = removeWhitespace(any_cast<std::string>(it->second));
            std::lock_guard<std::mutex> lock(mSettingsMutex);
            mMinimalDefaultData = text;
        }
        if (const auto it = props.find("CustomizationFull"); it != props.end()) {
            const std::string text = removeWhitespace(any_cast<std::string>(it->second));
            std::lock_guard<std::mutex> lock(mSettingsMutex);
            mFullDefaultData = text;
        }
        if (const auto it = props.find("RelativePath"); it != props.end()) {
            const std::string path = any_cast<std::string>(it->second);
            std::lock_guard<std::mutex> lock(mSettingsMutex);
            mRelativePath = path;
        }
        if (const auto it = props.find("UseEncryption"); it != props.end()) {
            SetUseEncryption(any_cast<bool>(it->second));
        }
        if (const auto it = props.find("EncryptionKey"); it != props.end()) {
            SetEncryptionKey(any_cast<std::string>(it->second));
        }
        if (const auto it = props.find("UpdateInterval"); it != props.end()) {
            mUpdateInterval.store(any_cast<int>(it->second));
        }
        // Has to stay last, because InitFromSettings uses the path, key and encryption switch
        // stored above.
        if (const auto it = props.find("Init"); it != props.end() && any_cast<bool>(it->second)) {
            InitFromSettings();
        }
    } catch (const std::exception& e) {
        ZUZ_LOG(LOG_ERROR, CUST, "CustomizationManager::modified: Caught exception: " << e.what());
    }
}

void CustomizationManager::deactivate() {
    // Listeners go first and the timer next, since both start requests; the requester is stopped
    // after them so that neither hands it new work. A second call finds the handles at 0 and no
    // timer, which the destructor relies on after an earlier deactivate.
    if (INotificationManager* notifications = mNotificationManager.load()) {
        if (mConnectionHandle != 0) {
            notifications->unregister("Connection", mConnectionHandle);
        }
        if (mFailureHandle != 0) {
            notifications->unregister("RequestFailed", mFailureHandle);
        }
    }
    mConnectionHandle = 0;
    mFailureHandle = 0;
    if (mTimer) {
        mTimer->stop();
        mTimer.reset();
    }
    // Owned request threads end with the service instead of outliving it.
    mRequester->stop();
}

void CustomizationManager::ConnectionEvent(const std::string& type, const std::string& content) {
    ZUZ_LOG(LOG_DEBG, CUST, "CustomizationManager::ConnectionEvent() reason = " << type << " text = " << content);
    // mRequestNeeded is cleared by ProcessFeaturesData, so a reconnection after an answered
    // request asks nothing.
    if (content == "ESTABLISHED" && mRequestNeeded.load()) {
        Request();
    }
}

void CustomizationManager::RequestFailed(const std::string& content) {
    // Failures of other requests arrive through the same notification, so the name is compared
    // before anything is done.
    const com::RequestFailure failure = com::RequestFailure::fromContent(content);
    // A request lost with the connection is asked again when it is back; one the broker did not take in all its
    // tries is asked again later, as the crew is told, instead of at the next timer tick hours away.
    if (failure.name != com::IEfbClient::kFeaturesRequest || !com::isRefusal(failure.cause) ||
        !mRequestNeeded.load()) {
        return;
    }
    ZUZ_LOG(LOG_WARN, CUST,
            "CustomizationManager: "
                << (failure.cause == com::kNoQueueTookIt ? std::string("no ground service took")
                                                         : "the broker did not take (" + failure.cause + ")")
                << " the customization request; asked again in "
                << mAskAgainLater.count() / 1000 << " s");
    // mRequestNeeded is still set, so a connection that comes back before the delay is over asks
    // sooner through ConnectionEvent.
    mRequester->requestAfter(mAskAgainLater);
}

void CustomizationManager::dumpData(std::ostream& out) const {
    // The lock is held for the whole output, so a merge waits until the stream has taken every
    // entry.
    std::shared_lock<std::shared_mutex> lock(mDataMutex);
    out << "CustomizationManager::data:\n";
    for (const auto& [key, value] : mData) {
        out << key << " = " << value << '\n';
    }
}

void CustomizationManager::postNotification(const std::string& type, const std::string& content) {
    // The pointer is loaded once, so the null test and the call see the same manager even if it is
    // unset in between. Without a manager the notification is dropped.
    if (INotificationManager* notifications = mNotificationManager.load()) {
        notifications->notify(type, content);
    }
}

// ---------------------------------------------------------------- set-up

void CustomizationManager::InitFromSettings() {
    std::string folder;
    std::string key;
    {
        // Copies are taken and the lock is released before Init runs, because Init calls
        // SetEncryptionKey, which locks the same non-recursive mutex and would otherwise deadlock.
        std::lock_guard<std::mutex> lock(mSettingsMutex);
        folder = mRelativePath;
        key = mEncryptionKey;
    }
    Init(folder, mUseEncryption.load(), key);
}

void CustomizationManager::SetDefaultData(const std::string& minimalData, const std::string& fullData,
                                          const std::string& key) {
    {
        std::lock_guard<std::mutex> lock(mSettingsMutex);
        mMinimalDefaultData = minimalData;
        mFullDefaultData = fullData;
        mEncryptionKey = key;
    }
    // Runs the whole set-up again with the new texts and key; the folder and the encryption switch
    // stay as they were set before.
    InitFromSettings();
}

void CustomizationManager::Init(const std::string& folder, bool useEncryption, const std::string& key) {
    // The order matters. Switch and key come first because both readings below decrypt with them.
    // The defaults precede the file because readings merge: defaults a=1, b=1 and a file with b=0
    // leave a=1, b=0. Without a usable file the defaults stay in force.
    SetUseEncryption(useEncryption);
    SetEncryptionKey(key);
    SetUpDefaults();
    if (CopyCustomizationFileToCache(folder.c_str(), kFileName, kFileExtension)) {
        ZUZ_LOG(LOG_INFO, CUST, "Customization file copied to the cache folder.");
    } else {
        ZUZ_LOG(LOG_INFO, CUST, "Customization file not copied to the cache folder.");
    }
    if (ReadCustomizationFromFile(folder.c_str(), kFileName, kFileExtension)) {
        ZUZ_LOG(LOG_INFO, CUST, "Customization from file loaded.");
    } else {
        ZUZ_LOG(LOG_WARN, CUST, "Customization from file NOT loaded.");
    }
    // Set whether or not a file was loaded: it tells that the set-up has run, not that a stored
    // customization was found.
    SetInitialized(true);
    ZUZ_LOG(LOG_INFO, CUST, "Customization is using encryption: " << (IsUsingEncryption() ? 1 : 0));
    ZUZ_LOG(LOG_INFO, CUST, "Customization hash: " << GetHash());
}

bool CustomizationManager::SetUpDefaults() {
    std::string text = minimalDefaultData();
    if (mUseEncryption.load()) {
        // ReadCustomization decrypts whatever it is given.
        text = CustomizationCipher::encrypt(text, encryptionKey());
    }
    if (!ReadCustomization(text)) {
        ZUZ_LOG(LOG_WARN, CUST,
                "CustomizationManager::SetUpDefaults(): Cannot set-up default values,"
                " probably invalid default customization data.");
        return false;
    }
    return true;
}

// The one way by which documents enter the table, for defaults and file alike: decrypt if switched
// on, parse, hash, merge. When it answers false, the table and its hash are as before.
bool CustomizationManager::ReadCustomization(std::string text) {
    if (mUseEncryption.load()) {
        // Bytes written with another key do not come out as their text, which in practice shows as
        // the parse error below.
        text = CustomizationCipher::decrypt(text, encryptionKey());
    }
    rapidjson::Document document;
    if (const JsonParseResult result = parseJson(text, document); !result.ok()) {
        ZUZ_LOG(LOG_WARN, CUST,
                "CustomizationManager::ReadCustomization(...): Parse error: " << static_cast<int>(result.code) << " ("
                                                                              << parseErrorText(text, result) << ")");
        return false;
    }
    // The hash is taken from the decrypted text, so it does not depend on encryption. It skips
    // line ends, so the one that WriteCustomizationToFile may add does not make the stored
    // document differ from the received one.
    const std::string hash = customizationHash(text);
    std::string refusal;
    {
        // Table and hash change under one exclusive lock, so GetHash and the queries wait until
        // the merge is finished. flattenJson changes nothing when it refuses, and the hash is then
        // kept as well.
        std::unique_lock<std::shared_mutex> lock(mDataMutex);
        if (flattenJson(document, mData, refusal)) {
            mHash = hash;
            return true;
        }
    }
    ZUZ_LOG(LOG_WARN, CUST, "CustomizationManager::ReadCustomization(...): Not a customization: " << refusal);
    return false;
}

// ---------------------------------------------------------------- files

std::string CustomizationManager::workingFolder() {
    // Callers append folder and file names directly to this text, with no separator of their own.
    return PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_APP_DATA, "");
}

std::string CustomizationManager::folderOf(const char* folder) {
    // A null or empty folder gives the working folder itself, a relative one is appended to it,
    // and an absolute one is returned unchanged.
    const std::string text = folder == nullptr ? std::string() : std::string(folder);
    if (!text.empty() && std::filesystem::path(text).is_absolute()) {
        return text;
    }
    return workingFolder() + text;
}

bool CustomizationManager::ReadCustomizationFromFile(const char* folder, const char* name, const char* extension) {
    if (isMissing(folder) || isMissing(name) || isMissing(extension)) {
        ZUZ_LOG(LOG_ERROR, CUST, "CustomizationManager::ReadCustomizationFromFile(...): NULL arguments.");
        return false;
    }
    std::string path;
    if (!Zava::ComposeFilePath(folderOf(folder), name, extension, path)) {
        ZUZ_LOG(LOG_WARN, CUST,
                "CustomizationManager::ReadCustomizationFromFile(...): '" << name << "' cannot be read or does not exist.");
        return false;
    }
    // Binary or text is the same here: the bytes come as they are.
    std::string content;
    // The size limit is the one receivedCustomizationError applies before a reply is stored; the
    // two have to stay equal, or a reply could be accepted that this reading then refuses.
    if (const Zava::BoundedRead read = Zava::ReadRegularFile(path, kMaxCustomizationFileBytes, content);
        read != Zava::BoundedRead::Ok) {
        ZUZ_LOG(LOG_WARN, CUST,
                "CustomizationManager::ReadCustomizationFromFile(...): Cannot open '"
                    << name << "'" << Zava::failedReadDetail(read, kMaxCustomizationFileBytes));
        return false;
    }
    return ReadCustomization(std::move(content));
}

bool CustomizationManager::ReadCustomizationFromDefaultFile() {
    // The empty folder stands for the application-data folder, where ProcessFeaturesData writes
    // replies, not for the RelativePath that Init reads from.
    return ReadCustomizationFromFile("", kFileName, kFileExtension);
}

bool CustomizationManager::WriteCustomizationToFile(const char* folder, const char* name, const char* extension,
                                                    const std::string& data) {
    if (isMissing(folder) || isMissing(name) || isMissing(extension)) {
        ZUZ_LOG(LOG_ERROR, CUST, "CustomizationManager::WriteCustomizationToFile(...): NULL arguments.");
        return false;
    }
    std::string path;
    // The answer only selects the log line; path is used below for a new file as well as for an
    // existing one.
    if (Zava::ComposeFilePath(folderOf(folder), name, extension, path)) {
        ZUZ_LOG(LOG_INFO, CUST, "CustomizationManager::WriteCustomizationToFile(...): File exists.");
    } else {
        ZUZ_LOG(LOG_INFO, CUST, "CustomizationManager::WriteCustomizationToFile(...): File not yet exists.");
    }
    // storedFileBytes predicts the size of what is built here, so a change to the encoding or the
    // line end has to be made in both places.
    std::string bytes = data;
    if (mUseEncryption.load()) {
        bytes = CustomizationCipher::encrypt(data, encryptionKey());
    } else if (needsLineEnd(bytes)) {
        bytes += '\n';
    }
    // Written beside and renamed into place: a reader on another thread never sees half a file.
    Zava::TempFile file(path);
    if (!file.isOpen()) {
        ZUZ_LOG(LOG_WARN, CUST, "CustomizationManager::WriteCustomizationToFile(...): Cannot open '" << name << "'");
        return false;
    }
    // The new content takes the file's name only with commit; after a failed write or commit the
    // method answers false.
    if (!file.write(bytes.data(), bytes.size()) || !file.commit()) {
        ZUZ_LOG(LOG_WARN, CUST, "CustomizationManager::WriteCustomizationToFile(...): Cannot write '" << name << "'");
        return false;
    }
    return true;
}

bool CustomizationManager::IsValidCustomization(const std::string& text) {
    // Applies the check a reply goes through, the size of the stored file included, and leaves
    // table and file alone.
    return receivedCustomizationError(text).empty();
}

// Mirrors WriteCustomizationToFile without building the bytes: a text of 10 bytes without a line
// end takes 11 plain and 12 encrypted.
std::size_t CustomizationManager::storedFileBytes(const std::string& text) const {
    if (mUseEncryption.load()) {
        return CustomizationCipher::encryptedSize(text.size());
    }
    return text.size() + (needsLineEnd(text) ? 1 : 0);
}

std::string CustomizationManager::receivedCustomizationError(const std::string& text) const {
    // Checked before the reply replaces the stored file: a file its reader refuses would lose the good one.
    if (const std::size_t bytes = storedFileBytes(text); bytes > kMaxCustomizationFileBytes) {
        return "The customization would take " + std::to_string(bytes) + " bytes in the stored file, more than the " +
               std::to_string(kMaxCustomizationFileBytes) + " bytes it may hold.";
    }
    return customizationErrorText(text);
}

bool CustomizationManager::CustomizationFileExists() {
    std::string path;
    // Looks in the folder that replies are written to, regardless of RelativePath.
    return Zava::ComposeFilePath(workingFolder(), kFileName, kFileExtension, path);
}

bool CustomizationManager::CopyCustomizationFileToCache(const char*, const char*, const char*) { return false; }

std::string CustomizationManager::ExtractValue(const std::string& json, const std::string& key) {
    // The captured group takes letters only, with or without quotes around them: for key mode,
    // {"mode":"fast"} gives "fast", "fast2" also gives "fast", and 12 gives an empty result. The
    // leading .* is greedy, so of several matches on one line the last one counts.
    const std::string pattern = std::string(".*\"[[:space:]]*") + key +
                                "[[:space:]]*\"[[:space:]]*:[[:space:]]*\"*[[:space:]]*([[:alpha:]]+)[[:space:]]*\"*.*";
    try {
        const std::regex expression(pattern, std::regex::ECMAScript);
        std::smatch match;
        if (std::regex_search(json, match, expression)) {
            return match[1].str();
        }
    } catch (const std::regex_error& e) {
        // A key with regular-expression syntax in it must not end the caller.
        ZUZ_LOG(LOG_WARN, CUST, "CustomizationManager::ExtractValue(...): bad key '" << key << "': " << e.what());
    }
    return std::string();
}

void CustomizationManager::ClearDefaultData() {
    // Drops the texts alone; values already merged into the table stay there.
    std::lock_guard<std::mutex> lock(mSettingsMutex);
    mMinimalDefaultData.clear();
    mFullDefaultData.clear();
}

// ---------------------------------------------------------------- received data

void CustomizationManager::ApplyReceivedCustomization() {
    // Listeners are told before and after the reading. If one throws at the first notification,
    // the exception leaves this method and the file is not read. The second notification is sent
    // even when the reading failed and the table is unchanged.
    NotifyWillChange();
    ReadCustomizationFromDefaultFile();
    NotifyChange();
}

// The table is left alone and the reply stays in the stored file; the notification carries the
// reply's text.
void CustomizationManager::PostponeReceivedCustomization() { NotifyPostponed(); }

void CustomizationManager::ResetCustomization() {
    NotifyWillChange();
    // The file goes before the defaults are read, so that a later reading does not bring the old
    // customization back. A failed removal is logged and the reset goes on.
    if (CustomizationFileExists()) {
        std::error_code error;
        if (!std::filesystem::remove(workingFolder() + kFileName + "." + kFileExtension, error)) {
            ZUZ_LOG(LOG_WARN, CUST, "Unable to delete customization file");
        }
    }
    SetUpDefaults();
    // Marks a request as owed without sending it; it goes out when the connection is next
    // established or the timer next fires.
    mRequestNeeded.store(true);
    {
        std::lock_guard<std::mutex> lock(mSettingsMutex);
        // Without a last reply, IsReceivedCustomizationInForce answers false.
        mLastReceivedData.clear();
    }
    NotifyChange();
}

void CustomizationManager::Request() {
    // Owed until a reply comes: one asked while the connection is down (a sign-in during a reconnection) is lost
    // on the way, and the connection's return must ask it again, whether or not an earlier one was answered.
    mRequestNeeded.store(true);
    // The flag is set before asking: a reply that arrives during this call clears it, and setting
    // it afterwards would leave an answered request marked as owed.
    mRequester->Request();
}

void CustomizationManager::ProcessFeaturesData(com::IEfbClient*, const com::Message& message) {
    ZUZ_LOG(LOG_DEBG, CUST, "CustomizationManager::ProcessFeaturesData()");
    // Whatever the reply holds, even nothing or a text refused below, it settles the request, so a
    // reconnection does not ask again.
    mRequestNeeded.store(false);
    mRequester->replyReceived();
    std::string text;
    message.getPayloadString(text);
    if (message.mMetaData) {
        const auto& headers = message.mMetaData->mHeaders;
        if (const auto it = headers.find("AdminEmailAddress"); it != headers.end()) {
            ZUZ_LOG(LOG_DEBG, CUST,
                    "CustomizationManager::ProcessFeaturesData() Received email "
                        << printableExcerpt(it->second, kLoggedReplyBytes));
            std::unique_lock<std::shared_mutex> lock(mDataMutex);
            // emplace does not replace an existing entry, so the first address stays until a
            // merged document gives the same key.
            mData.emplace("AdminEmailAddress", it->second);
        }
    }
    {
        std::lock_guard<std::mutex> lock(mSettingsMutex);
        mLastReceivedData = text;
    }
    if (!text.empty()) {
        ZUZ_LOG(LOG_VER1, CUST,
                "CustomizationManager::ProcessFeaturesData (" << printableExcerpt(text, kLoggedReplyBytes) << ")");
        const std::string error = receivedCustomizationError(text);
        if (error.empty()) {
            // The file is written before the notification, because a listener that answers with
            // ApplyReceivedCustomization reads it from there. The table itself is not changed by a
            // reply.
            WriteCustomizationToFile("", kFileName, kFileExtension, text);
            postNotification("CustomizationReceived", std::string());
        } else {
            ZUZ_LOG(LOG_WARN, CUST,
                    "GuiManagerBase::OnFeaturesReceived(...): Could not read given customization: "
                        << error << "\n"
                        << printableExcerpt(text, kLoggedReplyBytes));
            // The customization in use stays: a start that waits for the reply goes on with it,
            // as after an empty reply, instead of waiting for one that never comes.
            postNotification("CustomizationUnchanged", std::string());
        }
    } else {
        ZUZ_LOG(LOG_INFO, CUST, "CustomizationManager::ProcessFeaturesData - empty data (acknowledge) received.");
        // A sign-in that awaits its customization must learn that the one in use is it.
        postNotification("CustomizationUnchanged", std::string());
    }
    ZUZ_LOG(LOG_DEBG, CUST, "CustomizationManager::ProcessFeaturesData() END");
}

// ---------------------------------------------------------------- settings

void CustomizationManager::SetUseEncryption(bool useEncryption) { mUseEncryption.store(useEncryption); }

void CustomizationManager::SetEncryptionKey(const std::string& key) {
    // Applies to later readings and writings; a file already stored is not encrypted anew.
    std::lock_guard<std::mutex> lock(mSettingsMutex);
    mEncryptionKey = key;
}

void CustomizationManager::SetInitialized(bool initialized) { mInitialized.store(initialized); }

std::string CustomizationManager::GetHash() {
    std::shared_lock<std::shared_mutex> lock(mDataMutex);
    return mHash;
}

bool CustomizationManager::IsReceivedCustomizationInForce() {
    // Compares the reply with the document merged last, apart from blanks and line ends. Between
    // the arrival of a differing reply and its application the answer is false, as it is after an
    // empty reply.
    const std::string received = lastReceivedData();
    return !received.empty() && customizationHash(received) == GetHash();
}

bool CustomizationManager::IsUsingEncryption() { return mUseEncryption.load(); }

bool CustomizationManager::IsInitialized() { return mInitialized.load(); }

std::string CustomizationManager::GetRelativePath() {
    std::lock_guard<std::mutex> lock(mSettingsMutex);
    return mRelativePath;
}

// This and the getters below return copies made under the lock, so callers can go on to take
// mDataMutex or call a setter without holding mSettingsMutex.
std::string CustomizationManager::encryptionKey() const {
    std::lock_guard<std::mutex> lock(mSettingsMutex);
    return mEncryptionKey;
}

std::string CustomizationManager::lastReceivedData() const {
    std::lock_guard<std::mutex> lock(mSettingsMutex);
    return mLastReceivedData;
}

std::string CustomizationManager::minimalDefaultData() const {
    std::lock_guard<std::mutex> lock(mSettingsMutex);
    return mMinimalDefaultData;
}

std::string CustomizationManager::fullDefaultData() const {
    std::lock_guard<std::mutex> lock(mSettingsMutex);
    return mFullDefaultData;
}

// ---------------------------------------------------------------- notifications

void CustomizationManager::notifyOrRethrow(const char* type, const std::string& content, const char* operation) {
    // Callers get a std::runtime_error with the same message whatever the original type was, so
    // they cannot tell exceptions apart by type. ProcessFeaturesData calls postNotification
    // directly and does not have this conversion.
    try {
        postNotification(type, content);
    } catch (const std::exception& e) {
        ZUZ_LOG(LOG_ERROR, CUST, "CustomizationManager::" << operation << ": Caught exception: " << e.what()
                                                           << ". Re-throwing.");
        throw std::runtime_error(e.what());
    }
}

void CustomizationManager::NotifyChange() { notifyOrRethrow("CustomizationChanged", std::string(), "NotifyChange"); }

void CustomizationManager::NotifyWillChange() {
    notifyOrRethrow("CustomizationWillChange", std::string(), "NotifyWillChange");
}

void CustomizationManager::NotifyPostponed() {
    notifyOrRethrow("CustomizationPostponed", lastReceivedData(), "NotifyPostponed");
}

// ---------------------------------------------------------------- queries

bool CustomizationManager::findValue(const std::string& key, std::string& value) const {
    // Queries share the lock with one another and wait for a running merge. The text is copied out
    // before the lock ends, since a later merge may overwrite the entry.
    std::shared_lock<std::shared_mutex> lock(mDataMutex);
    const auto it = mData.find(key);
    if (it == mData.end()) {
        return false;
    }
    value = it->second;
    return true;
}

bool CustomizationManager::Query(const std::string& key, double& value) {
    // flattenJson stores a document that is a bare value, such as 5, under the empty key; the
    // queries refuse that key without a log line.
    if (key.empty()) {
        return false;
    }
    std::string text;
    // A missing key and an unusable text end in the same warning, and value keeps what the caller
    // put there.
    if (!findValue(key, text) || !parseDoubleStrict(text, value)) {
        ZUZ_LOG(LOG_WARN, CUST, "CustomizationManager::Query(..., double): Key '" << key << "' not found.");
        return false;
    }
    return true;
}

bool CustomizationManager::Query(const std::string& key, int& value) {
    if (key.empty()) {
        return false;
    }
    std::string text;
    // Reads the leading digits of the stored text: a JSON 2.75 is kept as "2.750000" and gives 2
    // here but 2.75 as a double, while a JSON true gives 1.
    if (!findValue(key, text) || !parseIntStrict(text, value)) {
        ZUZ_LOG(LOG_WARN, CUST, "CustomizationManager::Query(..., int): Key '" << key << "' not found.");
        return false;
    }
    return true;
}

bool CustomizationManager::Query(const std::string& key, std::string& value) {
    if (key.empty()) {
        return false;
    }
    // Hands out the table's text as stored, so a JSON true comes back as "1" and 2.5 as
    // "2.500000".
    if (!findValue(key, value)) {
        ZUZ_LOG(LOG_WARN, CUST, "CustomizationManager::Query(..., string): Key '" << key << "' not found.");
        return false;
    }
    return true;
}

bool CustomizationManager::Query(const std::string& key, bool& value) {
    if (key.empty()) {
        return false;
    }
    std::string text;
    // A JSON number 1 counts as true because its text equals that of a boolean. A 2 is logged as
    // not found, although the key exists.
    if (!findValue(key, text) || !parseBool(text, value)) {
        ZUZ_LOG(LOG_WARN, CUST, "CustomizationManager::Query(..., bool): Key '" << key << "' not found.");
        return false;
    }
    return true;
}

bool CustomizationManager::QueryBool(const std::string& key) {
    bool value = false;
    // A missing or unusable value counts as off; a caller that has to tell it from a stored false
    // uses Query.
    return Query(key, value) && value;
}

std::string CustomizationManager::QueryString(const std::string& key) {
    std::string value;
    // An empty result means either a missing key or an empty stored text.
    return Query(key, value) ? value : std::string();
}

int CustomizationManager::QueryInt(const std::string& key) {
    int value = 0;
    // 0 is also the answer for a missing key or a number beyond int, with Query's warning in the
    // log.
    return Query(key, value) ? value : 0;
}

double CustomizationManager::QueryDouble(const std::string& key) {
    double value = 0.0;
    // As with QueryInt, a stored 0 and a missing key give the same result.
    return Query(key, value) ? value : 0.0;
}

}  // namespace zuz
