/*
 * Pairs text items with their symbols and turns clicks on them into a selection and a text window.
 * registerTextClient hands the declutter index pointers to the symbol, singles and group lists;
 * the singles and group members are indices that drawing, hit testing and opening use for both
 * mSymbols and mItems, so the two must stay in the same order. Reloads, moves and zooms set
 * mNeedsRefresh, and the next visible draw looks up the item an open window was showing in the
 * current groups.
 */
#include "Zava/Map/Layers/LayerTextProducts.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"

#include <algorithm>
#include <cmath>

namespace {
const char* const GROUP_WINDOW_EVENT = "multiple sigmet/pirep window enabled";

// A single symbol of kind 3 reports the same event as a click on a group; a kind outside 0 to 3
// gives UNKNOWN_WINDOW.
std::string windowEvent(int kind) {
    switch (kind) {
        case 0: return "sigmet window enabled";
        case 1: return "pirep window enabled";
        case 2: return "conrad window enabled";
        case 3: return GROUP_WINDOW_EVENT;
        default: return "UNKNOWN_WINDOW";
    }
}
}  // namespace

LayerTextProducts::LayerTextProducts(std::string name, LoadItems loadItems, OpenTextWindow openTextWindow,
                                     IsTextWindowOpen isTextWindowOpen, DeclutterIndex& index)
    : Layer(std::move(name)),
      mLoadItems(std::move(loadItems)),
      mOpenTextWindow(std::move(openTextWindow)),
      mIsTextWindowOpen(std::move(isTextWindowOpen)),
      mIndex(index) {}

// The index outlives the layer and was given pointers to its lists, so the client is released
// before they are destroyed. The value is still -1 if registerTextClient never ran.
LayerTextProducts::~LayerTextProducts() {
    if (mClientIndex >= 0) {
        mIndex.releaseTextClient(mClientIndex);
    }
}

const LayerTextProducts::Symbols& LayerTextProducts::getSymbols() const {
    return mSymbols;
}

const LayerTextProducts::Items& LayerTextProducts::getItems() const {
    return mItems;
}

void LayerTextProducts::configureTextClient(DeclutterTextClient&) {}

// The client carries the addresses of the member lists, not copies, so clearing and refilling them
// needs no new registration. configureTextClient runs after the defaults are set and before the
// move, so a subclass can replace any of them.
void LayerTextProducts::registerTextClient() {
    DeclutterTextClient client;
    client.symbols = &mSymbols;
    client.visibleSingles = &mVisibleSingles;
    client.groups = &mGroups;
    client.makeGroupSymbol = [](const std::vector<std::int32_t>&) {
        return std::make_unique<Zava::TextProductSymbol>();
    };
    configureTextClient(client);
    mClientIndex = mIndex.addTextClient(std::move(client));
}

void LayerTextProducts::addSymbol(std::unique_ptr<Zava::TextProductSymbol> symbol) {
    // The raw pointer is taken before the move empties symbol. Both lists grow together, so entry
    // i of each is the same object.
    mSymbols.push_back(symbol.get());
    mOwnedSymbols.push_back(std::move(symbol));
}

void LayerTextProducts::updateScreenPositions() {
    for (Zava::TextProductSymbol* symbol : mSymbols) {
        symbol->updateLayout();
    }
}

void LayerTextProducts::invalidateShapes() {
    for (Zava::TextProductSymbol* symbol : mSymbols) {
        symbol->markOutlineDirty();
    }
}

// Leaves mGroups alone although its members index the same symbols, so reloadData calls
// deleteGroups as well.
void LayerTextProducts::deleteSymbols() {
    mSymbols.clear();
    mOwnedSymbols.clear();
    // They index the symbols just deleted; the next declutter pass fills them again.
    mVisibleSingles.clear();
}

void LayerTextProducts::deleteGroups() {
    mGroups.clear();
}

// Leaves the symbol lists empty with room reserved: the symbols have to be added afterwards, one
// per item and in item order. mLoadItems must be set, since calling an empty std::function throws.
// The click list and position are kept so that reopenSelection can look for the item shown.
void LayerTextProducts::reloadData() {
    mItems.clear();
    mLoadItems(mItems);
    deleteSymbols();
    deleteGroups();
    mSymbols.reserve(mItems.size());
    mOwnedSymbols.reserve(mItems.size());
    mNeedsRefresh = true;
    markChanged();
}

void LayerTextProducts::draw(const LatLonBox&, const MapViewport& viewport) {
    if (!isVisible()) {
        return;
    }
    // A hidden layer returns above and keeps the flag until it is drawn visibly. The flag is
    // cleared even with no window open, so a window opened later is not reopened for an old
    // change.
    if (mNeedsRefresh) {
        if (mIsTextWindowOpen && mIsTextWindowOpen()) {
            reopenSelection();
        }
        mNeedsRefresh = false;
    }
    drawSymbols(viewport);
}

// Works in two passes: the frames of all singles and groups go down before the first drawGroup
// call, so no frame covers a neighbour's content. Singles pass null because they have no member
// list.
void LayerTextProducts::drawSymbols(const MapViewport& viewport) {
    setScreenProjection(viewport);
    glState->setBlendMode(1);
    for (const std::int32_t item : mVisibleSingles) {
        mSymbols[static_cast<std::size_t>(item)]->drawGroupFrames(nullptr, nullptr);
    }
    for (const TextProductGroup& group : mGroups) {
        group.symbol->drawGroupFrames(&group.members, &mSymbols);
    }
    glState->usePlainTextureShader();
    for (const std::int32_t item : mVisibleSingles) {
        mSymbols[static_cast<std::size_t>(item)]->drawGroup(nullptr, nullptr);
    }
    for (const TextProductGroup& group : mGroups) {
        group.symbol->drawGroup(&group.members, &mSymbols);
    }
    glState->popProjectionMatrix();
    glState->popModelViewMatrix();
}

// Closing the selection here does not lose it: the click list survives, and the next draw reopens
// it if the window is still open. A hidden layer skips the symbol work, which setVisible does when
// the layer is shown.
void LayerTextProducts::onMoveStart() {
    markChanged();
    if (isVisible()) {
        closeSelection();
        invalidateShapes();
        updateScreenPositions();
    }
    mNeedsRefresh = true;
}

void LayerTextProducts::invalidate(int, int, int, int) {
    onMoveStart();
}

void LayerTextProducts::setZoom(double zoom) {
    Layer::setZoom(zoom);
    if (isVisible()) {
        closeSelection();
        invalidateShapes();
    }
    mNeedsRefresh = true;
}

void LayerTextProducts::setVisible(bool visible) {
    mIndex.setTextClientEnabled(mClientIndex, visible);
    Layer::setVisible(visible);
    if (visible) {
        invalidateShapes();
        updateScreenPositions();
    } else {
        closeSelection();
    }
}

// Only the selection goes; items, symbols and groups stay.
void LayerTextProducts::clear() {
    closeSelection();
    markChanged();
}

bool LayerTextProducts::hitsAnySymbol(double x, double y) const {
    return std::any_of(mGroups.begin(), mGroups.end(),
                       [x, y](const TextProductGroup& group) { return group.symbol->hitTest(x, y); }) ||
           std::any_of(mVisibleSingles.begin(), mVisibleSingles.end(), [this, x, y](std::int32_t item) {
               return mSymbols[static_cast<std::size_t>(item)]->hitTest(x, y);
           });
}

// With a window callback set, a click on a visible layer drops the old selection even if it hits
// nothing. Groups are tried before singles, and the first hit in list order wins.
bool LayerTextProducts::hitTest(double x, double y) {
    if (!mOpenTextWindow) {
        // Nothing to open: the symbols still take the click, and what is selected stays so.
        return isVisible() && hitsAnySymbol(x, y);
    }
    // Reset before the visibility test, so a click on a hidden layer also leaves reopenSelection
    // nothing to follow.
    mClickPosition = 0;
    mClickList.clear();
    if (!isVisible()) {
        return false;
    }
    closeSelection();
    for (std::size_t g = 0; g < mGroups.size(); ++g) {
        if (mGroups[g].symbol->hitTest(x, y)) {
            // A copy, because reopenSelection needs the list after mGroups has been rebuilt.
            mClickList = mGroups[g].members;
            UsageEventTracker::getInstance().trackPopupWindow(GROUP_WINDOW_EVENT);
            openGroup(g);
            return true;
        }
    }
    for (const std::int32_t item : mVisibleSingles) {
        Zava::TextProductSymbol& symbol = *mSymbols[static_cast<std::size_t>(item)];
        if (symbol.hitTest(x, y)) {
            mSelectedSingle = item;
            mClickList.push_back(item);
            symbol.setSelected(true);
            markChanged();
            UsageEventTracker::getInstance().trackPopupWindow(windowEvent(symbol.getProductKind()));
            openSingle(item);
            return true;
        }
    }
    return false;
}

// Items are passed in member order, so the window's paging position also indexes mClickList: with
// members {4, 9, 2} and position 1, item 9 is shown. The window gets the address of
// mClickPosition, which therefore has to be set before this call.
void LayerTextProducts::openGroup(std::size_t group) {
    TextProductGroup& record = mGroups[group];
    Items items;
    for (const std::int32_t member : record.members) {
        items.push_back(mItems[static_cast<std::size_t>(member)]);
    }
    if (mOpenTextWindow) {
        mOpenTextWindow(items, record.symbol->getPosition(), record.symbol->getHalfHitWidth(), &mClickPosition);
    }
    record.symbol->setGroupSelected(true, record.members, mSymbols);
    mOpenedGroup = static_cast<int>(group);
    markChanged();
}

void LayerTextProducts::openSingle(std::int32_t item) {
    const Zava::TextProductSymbol& symbol = *mSymbols[static_cast<std::size_t>(item)];
    if (mOpenTextWindow) {
        mOpenTextWindow(Items{mItems[static_cast<std::size_t>(item)]}, symbol.getPosition(), symbol.getHalfHitWidth(),
                        &mClickPosition);
    }
}

// Leaves mClickList and mClickPosition untouched, since reopenSelection calls this first and then
// reads them.
void LayerTextProducts::closeSelection() {
    if (mOpenedGroup >= 0 && static_cast<std::size_t>(mOpenedGroup) < mGroups.size()) {
        TextProductGroup& group = mGroups[static_cast<std::size_t>(mOpenedGroup)];
        group.symbol->setGroupSelected(false, group.members, mSymbols);
    }
    if (mSelectedSingle >= 0 && static_cast<std::size_t>(mSelectedSingle) < mSymbols.size()) {
        mSymbols[static_cast<std::size_t>(mSelectedSingle)]->setSelected(false);
    }
    // An index beyond the lists refers to symbols a reload or a regrouping
    // deleted: it must not come to name a later group or item.
    mOpenedGroup = -1;
    mSelectedSingle = -1;
    markChanged();
}

void LayerTextProducts::reopenSelection() {
    if (!isVisible()) {
        return;
    }
    closeSelection();
    // An empty click list ends here too, as position 0 is not below size 0.
    if (mClickPosition >= mClickList.size()) {
        return;
    }
    const std::int32_t shown = mClickList[mClickPosition];
    mClickList.clear();
    if (shown < 0 || static_cast<std::size_t>(shown) >= mItems.size() ||
        static_cast<std::size_t>(shown) >= mSymbols.size()) {
        // The item is gone with the reload: nothing to follow.
        mClickPosition = 0;
        return;
    }
    // If the click list was {3, 7} at position 1, shown is 7. Should 7 now belong to group {5, 8,
    // 7}, that group becomes the click list, the position becomes 2 and the window opens on the
    // same item.
    for (std::size_t g = 0; g < mGroups.size(); ++g) {
        const std::vector<std::int32_t>& members = mGroups[g].members;
        const auto found = std::find(members.begin(), members.end(), shown);
        if (found != members.end()) {
            mClickList = members;
            mClickPosition = static_cast<std::uint32_t>(found - members.begin());
            openGroup(g);
            return;
        }
    }
    // An item in no group is treated as a single. openSingle does not select, so that is done
    // here, as in hitTest.
    mClickList = {shown};
    mClickPosition = 0;
    openSingle(shown);
    mSelectedSingle = shown;
    mSymbols[static_cast<std::size_t>(shown)]->setSelected(true);
    markChanged();
}
