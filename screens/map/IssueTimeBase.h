#pragma once

#include "Zava/Graphics/GUI/Components/FixedWindow.h"
#include "screens/map/WxProductTimeHelper.h"

#include <mutex>
#include <string>
#include <vector>

class CBasicData;
class IWxDataManager;

namespace Gui {

/// Base of the windows that list weather products with their issue times: binds
/// to the weather data and turns each product's issue-time notification into one
/// issueTimeChanged call with the product id. Notifications arrive on the
/// products' threads; derived windows guard their line data with windowMutex().
class IssueTimeBase : public FixedWindow {
public:
    explicit IssueTimeBase(const std::string& title);
    ~IssueTimeBase() override;
    IssueTimeBase(const IssueTimeBase&) = delete;
    IssueTimeBase& operator=(const IssueTimeBase&) = delete;

    std::string className() const override;

    /// Loads the age limits and subscribes to the products' issue times; GUI thread.
    virtual void setTimeSource(IWxDataManager* source);
    /// One product's issue time changed; any thread.
    virtual void issueTimeChanged(int productId) = 0;

    IWxDataManager* getTimeSource() const { return mTimeSource; }

protected:
    /// Leaves every notifier. A derived destructor calls it first, so that no
    /// notification reaches a window whose members are already gone.
    void unbind();

    const WxProductTimeHelper& timeHelper() const { return mTimeHelper; }
    std::mutex& windowMutex() { return mMutex; }

private:
    template <int ProductId>
    static void onIssueTime(void* window);

    IWxDataManager* mTimeSource = nullptr;
    WxProductTimeHelper mTimeHelper;
    std::mutex mMutex;
    /// The products subscribed to, to leave them again.
    std::vector<CBasicData*> mSubscribed;
};

}  // namespace Gui
