/*
 * Presents a radar grid, hazard icons and recent flights as one product. It holds pointers to the
 * three parts and forwards calls to them: the radar alone answers for tiles and issue times, while
 * a time change goes to all three. Changes travel the other way, from a part through its static
 * callback to partChanged, which informs the general observers and then those of that part. A part
 * may be null; its queries then give false, zero or no records.
 */
#include "weather/convective/ConRad.h"

#include "weather/convective/RadarArpts.h"

namespace {
constexpr WPDSource::Type kConRadSource = 17;
}

ConRad::ConRad(Zava::IWxDescriptorManager* descriptorManager, CGrid2D<unsigned char>* radar,
               ConRadIcon<unsigned char>* icons, RadarArpts* flights)
    // Built without a source so that the base registers nothing with the descriptor
    // manager: the parts answer for the data.
    : CBasicData(descriptorManager, kNoSource), mRadar(radar), mIcons(icons), mFlights(flights) {
    // Set after the base constructor has run with kNoSource, so the object carries its own type
    // and download name without the registration.
    mSourceType = kConRadSource;
    mDownloadName = WxProductCatalogue::getDownloadName(kConRadSource);
    if (mRadar != nullptr) {
        mRadar->addObserver({this, &ConRad::onRadarChanged});
    }
    if (mIcons != nullptr) {
        mIcons->addObserver({this, &ConRad::onIconsChanged});
    }
    if (mFlights != nullptr) {
        mFlights->addObserver({this, &ConRad::onFlightsChanged});
    }
}

// Each part holds this object as callback context, so it must be unregistered before the object
// goes away. The parts are not deleted here, and they have to outlive this object because it still
// calls them.
ConRad::~ConRad() {
    if (mRadar != nullptr) {
        mRadar->removeObserver(this);
    }
    if (mIcons != nullptr) {
        mIcons->removeObserver(this);
    }
    if (mFlights != nullptr) {
        mFlights->removeObserver(this);
    }
}

// The context is the this pointer given at registration; the cast back must name the same class,
// ConRad. Each callback adds only the index of its part.
void ConRad::onRadarChanged(void* context) { static_cast<ConRad*>(context)->partChanged(kRadarPart); }
void ConRad::onIconsChanged(void* context) { static_cast<ConRad*>(context)->partChanged(kIconPart); }
void ConRad::onFlightsChanged(void* context) { static_cast<ConRad*>(context)->partChanged(kFlightPart); }

void ConRad::partChanged(std::size_t part) {
    // General observers hear of a change in whichever part; part observers, called second, only of
    // their own.
    notifyObservers();
    notifyPartObservers(part);
}

bool ConRad::hasTileData(int column, int row, std::int64_t referenceTime, std::int64_t frameTime) {
    return mRadar != nullptr && mRadar->hasTileData(column, row, referenceTime, frameTime);
}

bool ConRad::hasCurrentTileData(int column, int row) {
    return mRadar != nullptr && mRadar->hasCurrentTileData(column, row);
}

bool ConRad::isTileCovered(int column, int row) const {
    // A tile counts as covered when the current radar frame has it.
    return mRadar != nullptr && mRadar->hasCurrentTileData(column, row);
}

void ConRad::setTime(std::int64_t time) {
    if (mRadar != nullptr) {
        mRadar->setTime(time);
    }
    if (mIcons != nullptr) {
        mIcons->setTime(time);
    }
    if (mFlights != nullptr) {
        mFlights->setTime(time);
    }
}

// Icons and flights are not asked about issues, so a time for which only they have data does not
// count.
bool ConRad::hasIssueAt(std::int64_t time) { return mRadar != nullptr && mRadar->hasIssueAt(time); }

std::int64_t ConRad::getIssueTime(std::int64_t referenceTime, std::int64_t frameTime) {
    return mRadar != nullptr ? mRadar->getIssueTime(referenceTime, frameTime) : 0;
}

std::int64_t ConRad::getCurrentIssueTime() { return mRadar != nullptr ? mRadar->getCurrentIssueTime() : 0; }

void ConRad::addObserver(const Zava::CallbackBinding& binding) { mObservers.registerCallback(kAllObserverName, binding); }

void ConRad::notifyObservers() { mObservers.call(kAllObserverName); }

std::int64_t ConRad::resolveTime() { return getSelectedTime(); }

void ConRad::addPartObserver(std::size_t part, const Zava::CallbackBinding& binding) {
    // The index is used to look up a name in kPartNames, so one outside the array is ignored; no
    // observer is registered for it, and notifyPartObservers applies the same limit.
    if (part < kPartNames.size()) {
        mObservers.registerCallback(kPartNames[part], binding);
    }
}

void ConRad::notifyPartObservers(std::size_t part) {
    if (part < kPartNames.size()) {
        mObservers.call(kPartNames[part]);
    }
}

// False means that info holds no usable result, either because there is no radar part or because
// it has no current texture for the tile.
bool ConRad::getRadarTexture(int column, int row, TextureDataInfoUni& info) {
    return mRadar != nullptr && mRadar->getCurrentTextureData(column, row, info);
}

bool ConRad::getHazardTexture(int column, int row, TextureDataInfoUni& info) {
    return mIcons != nullptr && mIcons->getCurrentTextureData(column, row, info);
}

void ConRad::getRecentFlights(std::vector<TextProductInfo>& records) {
    if (mFlights != nullptr) {
        mFlights->collectRecentFlights(records);
    }
}

void ConRad::getIcons(std::vector<TextProductInfo>& records) {
    if (mIcons != nullptr) {
        // Icons are collected for the time the icon part itself has resolved, which need not be
        // the radar's issue time.
        mIcons->collectIcons(records, mIcons->getResolvedTime());
    }
}
