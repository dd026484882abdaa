#pragma once

#include "framework/customization/IFeatureQueries.h"

#include <string>

namespace zuz {

/// The customization of the installation: its feature switches, asked by dotted
/// key text, and how they are read, requested, stored and applied.
class ICustomizationManager : public IFeatureQueries {
public:
    virtual ~ICustomizationManager() = default;

    virtual void InitFromSettings() = 0;
    virtual void SetDefaultData(const std::string& minimalData, const std::string& fullData,
                                const std::string& key) = 0;
    virtual void Init(const std::string& folder, bool useEncryption, const std::string& key) = 0;
    /// Asks the ground service for the customization; returns at once.
    virtual void Request() = 0;
    virtual bool ReadCustomizationFromFile(const char* folder, const char* name, const char* extension) = 0;
    virtual void ApplyReceivedCustomization() = 0;
    virtual void PostponeReceivedCustomization() = 0;
    virtual bool ReadCustomizationFromDefaultFile() = 0;
    virtual bool WriteCustomizationToFile(const char* folder, const char* name, const char* extension,
                                          const std::string& data) = 0;
    virtual bool IsValidCustomization(const std::string& text) = 0;
    virtual bool CustomizationFileExists() = 0;
    virtual bool CopyCustomizationFileToCache(const char* folder, const char* name, const char* extension) = 0;
    virtual std::string ExtractValue(const std::string& json, const std::string& key) = 0;
    virtual void ClearDefaultData() = 0;
    virtual void ResetCustomization() = 0;
    virtual void SetUseEncryption(bool useEncryption) = 0;
    virtual void SetEncryptionKey(const std::string& key) = 0;
    virtual void SetInitialized(bool initialized) = 0;
    virtual std::string GetHash() = 0;
    /// True when the customization last received from the ground is the one in force: a repeated
    /// answer to a request that another connection had already made brings nothing new.
    virtual bool IsReceivedCustomizationInForce() = 0;
    virtual bool IsUsingEncryption() = 0;
    virtual std::string GetRelativePath() = 0;
    virtual void NotifyChange() = 0;
    virtual void NotifyWillChange() = 0;
    virtual void NotifyPostponed() = 0;

    /// Each fails (false, out unchanged) for a missing key or a value of another form.
    virtual bool Query(const std::string& key, double& value) = 0;
    virtual bool Query(const std::string& key, int& value) = 0;
    virtual bool Query(const std::string& key, std::string& value) = 0;
    virtual bool Query(const std::string& key, bool& value) = 0;
    /// 0 and 0.0 when the key cannot be answered.
    virtual int QueryInt(const std::string& key) = 0;
    virtual double QueryDouble(const std::string& key) = 0;
};

}  // namespace zuz
