/*
 * Gives a weather product its default answers and its link to the descriptor manager. Queries go
 * to the manager under the download name fixed at construction; without a manager they return 0 or
 * false or leave the output alone. A data callback runs resolveTime and then the observers, while
 * setTime stores the time and goes straight to the observers. A kMultiSource product has no
 * download name of its own, so it neither registers with the manager nor notifies on setTime.
 */
#include "weather/products/CBasicData.h"

#include "framework/time/CurrentTime.h"
#include "weather/store/IWxDescriptorManager.h"

namespace {

std::string downloadNameOf(WPDSource::Type type) {
    return type == CBasicData::kMultiSource ? std::string() : WxProductCatalogue::getDownloadName(type);
}

bool inGrid(int column, int row) {
    return column >= 0 && column < CBasicData::kColumns && row >= 0 && row < CBasicData::kRows;
}

}  // namespace

CBasicData::CBasicData(Zava::IWxDescriptorManager* descriptorManager, WPDSource::Type sourceType)
    : mSourceType(sourceType),
      mDownloadName(downloadNameOf(sourceType)),
      mSelectedTime(currentTime()),
      mDescriptorManager(descriptorManager) {
    mTileCovered.fill(true);
    // Registering comes last, once the members the callback path uses have been set.
    if (mSourceType != kMultiSource && mDescriptorManager != nullptr) {
        mDescriptorManager->registerCallback(mDownloadName, Zava::CallbackBinding{this, &CBasicData::onDescriptorData});
    }
}

CBasicData::~CBasicData() {
    // The condition matches the one in the constructor, so only a product that registered is taken
    // out. The manager must still exist at this point.
    if (mSourceType != kMultiSource && mDescriptorManager != nullptr) {
        mDescriptorManager->unregisterCallbacks(this);
    }
}

void CBasicData::onDescriptorData(void* product) {
    auto* self = static_cast<CBasicData*>(product);
    // Both calls are virtual: a derived product can pick its frame in resolveTime before observers
    // are told to look.
    self->resolveTime();
    self->notifyObservers();
}

std::int32_t CBasicData::getProductId() const {
    // kMultiSource is answered here and not looked up in the catalogue, just as for the download
    // name.
    return mSourceType == kMultiSource ? WxProductCatalogue::unknownGroup : WxProductCatalogue::getGroup(mSourceType);
}

bool CBasicData::hasTileData(int, int, std::int64_t, std::int64_t) { return false; }

bool CBasicData::hasCurrentTileData(int, int) { return false; }

bool CBasicData::isTileCovered(int column, int row) const {
    // The grid test guards the index: && stops before a negative column or row is cast to an
    // unsigned size.
    return inGrid(column, row) && mTileCovered[static_cast<std::size_t>(column * kRows + row)];
}

std::string CBasicData::getTileText(int, int) { return {}; }

void CBasicData::onTileFile(const std::string&, std::int64_t) {}

void CBasicData::setTime(std::int64_t time) {
    mSelectedTime = time;
    if (mSourceType != kMultiSource) {
        notifyObservers();
    }
}

bool CBasicData::hasIssueAt(std::int64_t time) { return getIssueTime(time, time) != 0; }

std::int64_t CBasicData::getIssueTime(std::int64_t referenceTime, std::int64_t frameTime) {
    if (mDescriptorManager == nullptr) {
        return 0;
    }
    return mDescriptorManager->getIssueTime(mDownloadName, referenceTime, frameTime);
}

std::int64_t CBasicData::getCurrentIssueTime() { return getIssueTime(mSelectedTime, mSelectedTime); }

void CBasicData::getIssueTimes(std::vector<std::int64_t>& times) {
    if (mDescriptorManager != nullptr) {
        mDescriptorManager->getIssueTimes(mDownloadName, times);
    }
}

bool CBasicData::getValidity(std::int64_t& start, std::int64_t& end, std::int64_t referenceTime,
                             std::int64_t frameTime) {
    // On false for lack of a manager, start and end keep the caller's values. The manager takes
    // them last, whereas here they come first.
    return mDescriptorManager != nullptr &&
           mDescriptorManager->getValidity(mDownloadName, referenceTime, frameTime, start, end);
}

bool CBasicData::getCurrentValidity(std::int64_t& start, std::int64_t& end) {
    return getValidity(start, end, mSelectedTime, mSelectedTime);
}

void CBasicData::addObserver(const Zava::CallbackBinding& observer) {
    // Observers are filed under the same name that notifyObservers calls; the name must not change
    // in between, or they would no longer be reached.
    mObservers.registerCallback(mDownloadName, observer);
}

void CBasicData::removeObserver(const void* object) { mObservers.unregisterCallbacks(object); }

void CBasicData::notifyObservers() { mObservers.call(mDownloadName); }

// Leaves the selected time alone, so new data by itself does not move the time of a product that
// lacks an override.
void CBasicData::resolveTime() {}
