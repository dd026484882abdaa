/*
 * Ties a product to the descriptor manager for as long as it lives and passes time questions on
 * under the product's download name. New descriptor data enters through the registered callback,
 * which first lets the product settle its time and then tells the observers; setTime reaches the
 * same observers directly. A product of kNoSource does not register, and its setTime notifies
 * nobody. The manager is held as a plain pointer: it may be null, but otherwise must outlive the
 * product, whose destructor still calls it.
 */
#include "weather/products/BasicData.h"

#include "framework/time/CurrentTime.h"
#include "weather/store/IWxDescriptorManager.h"

namespace {

// Row 7 first, each row from column 0 to 11.
constexpr std::array<bool, 96> kRadarCoverage = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1,  //
    0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1,  //
    0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

}  // namespace

bool isRadarCoverageTile(int column, int row) {
    if (column < 0 || column > 11 || row < 0 || row > 7) {
        return false;
    }
    // The table starts with the northernmost row, hence 7 - row. Column 1, row 6 reads index 1 *
    // 12 + 1 = 13, which is set.
    return kRadarCoverage[static_cast<std::size_t>((7 - row) * 12 + column)];
}

CBasicData::CBasicData(Zava::IWxDescriptorManager* descriptorManager, WPDSource::Type sourceType)
    : mSourceType(sourceType),
      mDownloadName(WxProductCatalogue::getDownloadName(sourceType)),
      mSelectedTime(currentTime()),
      mDescriptorManager(descriptorManager) {
    // The array starts out all false; every tile counts as covered until setTileCovered says
    // otherwise.
    mTileCovered.fill(true);
    if (mSourceType != kNoSource && mDescriptorManager != nullptr) {
        mDescriptorManager->registerCallback(mDownloadName, {this, &CBasicData::onDescriptorData});
    }
}

CBasicData::~CBasicData() {
    if (mSourceType != kNoSource) {
        disconnect();
    }
}

void CBasicData::disconnect() {
    if (mDescriptorManager != nullptr) {
        // Removal goes by object address, so this must be the same pointer the constructor
        // registered.
        mDescriptorManager->unregisterCallbacks(this);
    }
}

void CBasicData::onDescriptorData(void* context) {
    // The pointer was stored as a CBasicData*, so it has to be cast back to exactly that type. The
    // time is resolved before the observers run, so that they read the new one.
    auto* product = static_cast<CBasicData*>(context);
    product->resolveTime();
    product->notifyObservers();
}

std::int32_t CBasicData::getProductId() const { return WxProductCatalogue::getGroup(mSourceType); }

bool CBasicData::hasTileData(int, int, std::int64_t, std::int64_t) { return false; }

bool CBasicData::hasCurrentTileData(int, int) { return false; }

bool CBasicData::isTileCovered(int column, int row) const {
    // Tiles are stored column by column, unlike the radar table: column 2, row 3 is element 2 * 8
    // + 3 = 19. The range test must come first, as a negative index would turn into a huge
    // unsigned one.
    return isValidTile(column, row) && mTileCovered[static_cast<std::size_t>(column * kRows + row)];
}

void CBasicData::setTileCovered(int column, int row, bool covered) {
    if (isValidTile(column, row)) {
        mTileCovered[static_cast<std::size_t>(column * kRows + row)] = covered;
    }
}

std::string CBasicData::getTileText(int, int) const { return {}; }

void CBasicData::onTileFile(const std::string&, std::int64_t) {}

void CBasicData::setTime(std::int64_t time) {
    mSelectedTime = time;
    if (mSourceType != kNoSource) {
        notifyObservers();
    }
}

// 0 means no issue, so an issue time of 0 cannot be told from a missing one.
bool CBasicData::hasIssueAt(std::int64_t time) { return getIssueTime(time, time) != 0; }

std::int64_t CBasicData::getIssueTime(std::int64_t referenceTime, std::int64_t frameTime) {
    return mDescriptorManager ? mDescriptorManager->getIssueTime(mDownloadName, referenceTime, frameTime) : 0;
}

std::int64_t CBasicData::getCurrentIssueTime() {
    // Read once, so that both arguments agree even if another thread sets the time in between.
    const std::int64_t selected = mSelectedTime;
    return getIssueTime(selected, selected);
}

void CBasicData::getIssueTimes(std::vector<std::int64_t>& times) {
    // Without a manager the caller's vector is left as it was, not emptied.
    if (mDescriptorManager) {
        mDescriptorManager->getIssueTimes(mDownloadName, times);
    }
}

bool CBasicData::getValidity(std::int64_t& start, std::int64_t& end, std::int64_t referenceTime,
                             std::int64_t frameTime) {
    return mDescriptorManager && mDescriptorManager->getValidity(mDownloadName, referenceTime, frameTime, start, end);
}

bool CBasicData::getCurrentValidity(std::int64_t& start, std::int64_t& end) {
    const std::int64_t selected = mSelectedTime;
    return getValidity(start, end, selected, selected);
}

void CBasicData::addObserver(const Zava::CallbackBinding& binding) { mObservers.registerCallback(mDownloadName, binding); }

void CBasicData::removeObserver(const void* object) { mObservers.unregisterCallbacks(object); }

void CBasicData::notifyObservers() { mObservers.call(mDownloadName); }

std::int64_t CBasicData::resolveTime() { return mSelectedTime; }
