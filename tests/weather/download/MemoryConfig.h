/*
 * Keeps settings as text in a map under section and key, and weather products in a separate list.
 * The typed getters and setters convert to and from text and go through getString and setString,
 * which take the lock, so they must not hold it themselves. A getter that finds no key returns
 * false and leaves the caller's value untouched. Nothing is written to disk, and no defaults are
 * filled in.
 */
#pragma once

#include "framework/config/IZavaConfigManager.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace wxdltest {

/// Application-state settings held in memory: keys are found only when set, so
/// tests can leave any key out.
class MemoryConfig final : public zuz::IZavaConfigManager {
public:
    bool reload() override { return true; }
    bool save() override { return true; }

    bool getBool(const std::string& key, bool& value, const std::string& section) const override {
        std::string text;
        // Only the exact words Yes and No count; other text, such as "yes" or "1", is treated like
        // a missing key.
        if (!getString(key, text, section) || (text != "Yes" && text != "No")) {
            return false;
        }
        value = text == "Yes";
        return true;
    }
    bool getDouble(const std::string& key, double& value, const std::string& section) const override {
        std::string text;
        if (!getString(key, text, section)) {
            return false;
        }
        // Text that does not start with a number makes stod throw, so here a bad value is an
        // exception, not a false return.
        value = std::stod(text);
        return true;
    }
    bool getInt(const std::string& key, int& value, const std::string& section) const override {
        std::string text;
        if (!getString(key, text, section)) {
            return false;
        }
        // stoi stops at the first character that is no digit: 2.5 stored by setDouble is the text
        // "2.500000" and reads back as 2.
        value = std::stoi(text);
        return true;
    }
    bool getString(const std::string& key, std::string& value, const std::string& section) const override {
        std::lock_guard lock(mMutex);
        const auto found = mValues.find({section, key});
        if (found == mValues.end()) {
            return false;
        }
        value = found->second;
        return true;
    }
    bool setBool(const std::string& key, bool value, const std::string& section) override {
        return setString(key, value ? "Yes" : "No", section);
    }
    bool setDouble(const std::string& key, double value, const std::string& section) override {
        // to_string keeps six decimals, so 0.1234567 is stored as "0.123457".
        return setString(key, std::to_string(value), section);
    }
    bool setInt(const std::string& key, int value, const std::string& section) override {
        return setString(key, std::to_string(value), section);
    }
    bool setString(const std::string& key, const std::string& value, const std::string& section) override {
        std::lock_guard lock(mMutex);
        // The result tells whether the key was there before: the first set of a key returns false
        // although the value is stored.
        const bool existed = mValues.count({section, key}) != 0;
        mValues[{section, key}] = value;
        return existed;
    }

    bool readWxProducts(std::vector<WxProductSettings>& products) const override {
        std::lock_guard lock(mMutex);
        // Appends to the caller's list without clearing it, whereas writeWxProducts replaces the
        // stored list.
        products.insert(products.end(), mProducts.begin(), mProducts.end());
        return !mProducts.empty();
    }
    bool writeWxProducts(const std::vector<WxProductSettings>& products) override {
        std::lock_guard lock(mMutex);
        mProducts = products;
        return true;
    }
    void writeDefaults() override {}
    void writeDefaultProducts() override {}

    /// Sets a key of the "Internet" section.
    void internet(const std::string& key, const std::string& value) { setString(key, value, "Internet"); }
    // A missing key gives an empty string, the same as a key set to one.
    std::string internet(const std::string& key) const {
        std::string value;
        getString(key, value, "Internet");
        return value;
    }

private:
    mutable std::mutex mMutex;
    std::map<std::pair<std::string, std::string>, std::string> mValues;
    std::vector<WxProductSettings> mProducts;
};

}  // namespace wxdltest
