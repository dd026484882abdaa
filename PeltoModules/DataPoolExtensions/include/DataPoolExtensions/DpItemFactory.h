#pragma once

#include <memory>
#include <string>
#include <utility>

namespace zuz {

class DpItem;

/// Makes the items of one pair of type-name texts (component type, pool type).
/// Factories are members of their owners and are never deleted through this base.
class DpItemFactory {
public:
    DpItemFactory(const DpItemFactory&) = delete;
    DpItemFactory& operator=(const DpItemFactory&) = delete;

    virtual std::shared_ptr<DpItem> create(const std::string& sVarName, const std::string& uVarName) const = 0;

    const std::string& sTypeName() const { return mSTypeName; }
    const std::string& uTypeName() const { return mUTypeName; }
    /// "<component type>&<pool type>", e.g. "string&int".
    const std::string& key() const { return mKey; }

    static std::string makeKey(const std::string& sTypeName, const std::string& uTypeName) {
        return sTypeName + "&" + uTypeName;
    }

protected:
    DpItemFactory(std::string sTypeName, std::string uTypeName)
        : mSTypeName(std::move(sTypeName)), mUTypeName(std::move(uTypeName)), mKey(makeKey(mSTypeName, mUTypeName)) {}
    ~DpItemFactory() = default;

private:
    std::string mSTypeName;
    std::string mUTypeName;
    std::string mKey;
};

}  // namespace zuz
