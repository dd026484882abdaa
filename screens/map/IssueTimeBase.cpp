#include "screens/map/IssueTimeBase.h"

#include "weather/data/IWxDataManager.h"
#include "weather/products/BasicData.h"
#include "weather/text/CAirportWx.h"

namespace Gui {

namespace {

constexpr int kAirportWx = 5;

}  // namespace

IssueTimeBase::IssueTimeBase(const std::string& title) : FixedWindow(title) {}

IssueTimeBase::~IssueTimeBase() {
    unbind();
}

std::string IssueTimeBase::className() const {
    return "IssueTimeBase";
}

template <int ProductId>
void IssueTimeBase::onIssueTime(void* window) {
    static_cast<IssueTimeBase*>(window)->issueTimeChanged(ProductId);
}

void IssueTimeBase::setTimeSource(IWxDataManager* source) {
    // A second binding must not leave the first source's notifiers pointing here.
    unbind();
    mTimeHelper.setTimeSource(source);
    mTimeHelper.loadIntervals();
    mTimeSource = source;
    if (source == nullptr) {
        return;
    }
    const auto subscribe = [this, source](int productId, void (*function)(void*)) {
        if (CBasicData* product = source->GetWxProduct(productId)) {
            product->addObserver({this, function});
            mSubscribed.push_back(product);
        }
    };
    subscribe(0, &onIssueTime<0>);
    subscribe(1, &onIssueTime<1>);
    subscribe(2, &onIssueTime<2>);
    subscribe(3, &onIssueTime<3>);
    subscribe(7, &onIssueTime<7>);
    subscribe(4, &onIssueTime<4>);
    subscribe(8, &onIssueTime<8>);
    subscribe(6, &onIssueTime<6>);
    subscribe(9, &onIssueTime<9>);
    subscribe(10, &onIssueTime<10>);
    subscribe(11, &onIssueTime<11>);
    // The airport weather reports through its three report kinds, never through its product object.
    if (auto* airportWx = dynamic_cast<CAirportWx*>(source->getAirportWxProduct())) {
        for (const int kind : {0, 2, 1}) {
            airportWx->AddKindObserver(kind, {this, &onIssueTime<kAirportWx>});
        }
        mSubscribed.push_back(airportWx);
    }
}

void IssueTimeBase::unbind() {
    // Leaving a notifier waits for a notification it is running, so none is left afterwards.
    for (CBasicData* product : mSubscribed) {
        product->removeObserver(this);
    }
    mSubscribed.clear();
}

}  // namespace Gui
