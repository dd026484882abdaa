#pragma once

#include "framework/config/IConfigManager.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace zuz {

/// One XML settings file kept in memory. The file is parsed once (a missing or broken
/// file gives an empty document), every write changes only the document, and the file
/// is written back by `save` and by the destructor. A file that exists but cannot be
/// read or parsed is renamed aside ("<name>.bad-<UTC time>") before anything is saved
/// over it; when that rename fails nothing is saved at all. Values are stored as escaped text,
/// so any text reads back as it was written. Calls must not overlap.
class XMLConfigManager : public IConfigManager {
public:
    using Node = _xmlNode;

    XMLConfigManager(const std::string& path, const std::string& rootName);
    ~XMLConfigManager() override;
    XMLConfigManager(const XMLConfigManager&) = delete;
    XMLConfigManager& operator=(const XMLConfigManager&) = delete;

    bool reload() override;
    bool save() override;

    bool getBool(const std::string& key, bool& value, const std::string& section) const override;
    bool getDouble(const std::string& key, double& value, const std::string& section) const override;
    bool getInt(const std::string& key, int& value, const std::string& section) const override;
    bool getString(const std::string& key, std::string& value, const std::string& section) const override;

    bool setBool(const std::string& key, bool value, const std::string& section) override;
    bool setDouble(const std::string& key, double value, const std::string& section) override;
    bool setInt(const std::string& key, int value, const std::string& section) override;
    bool setString(const std::string& key, const std::string& value, const std::string& section) override;

    /// Writes the value only when the key is missing; answers whether it existed.
    virtual bool setIfMissing(const std::string& key, const std::string& value, const std::string& section);

    const std::string& path() const { return mPath; }
    std::string setAsideFile() const override { return mSetAside; }

    /// Settings files are small; anything beyond this is not one.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

    // Element-level access for settings that are tables rather than single keys.
    Node* rootElement() const;
    /// The section element of a path, or null.
    Node* findSection(const std::string& section) const { return lookupSection(section, false); }
    /// The section element of a path, created with its missing parents; null for a path
    /// that is empty or begins with "/".
    Node* createSection(const std::string& section) { return lookupSection(section, true); }
    /// The first element named `name` depth first below `from` (and `from` itself when `includeSelf`).
    static Node* findElement(Node* from, const std::string& name, bool includeSelf);
    /// Direct element children of `parent` named `name`, in document order.
    static std::vector<Node*> childElements(Node* parent, const std::string& name);
    /// The whole text of the first element named `key` below `parent`.
    static bool readText(Node* parent, const std::string& key, std::string& value);
    static void replaceText(Node* element, const std::string& value);
    static Node* appendElement(Node* parent, const std::string& name, const std::string& text);

    static std::string formatDouble(double value);
    static int parseInt(const std::string& text);
    static double parseDouble(const std::string& text);

private:
    struct DocFree {
        void operator()(_xmlDoc* doc) const;
    };

    Node* lookupSection(const std::string& section, bool create) const;
    bool parse();
    void setAsideUnreadable();
    void createEmpty();

    std::string mPath;
    std::string mRootName;
    std::unique_ptr<_xmlDoc, DocFree> mDoc;
    std::string mSetAside;
    /// The file could be neither read nor moved aside: saving would destroy it.
    bool mSaveBlocked = false;
};

}  // namespace zuz
