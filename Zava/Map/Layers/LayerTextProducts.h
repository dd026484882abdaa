#pragma once

#include "Zava/Map/Declutter/DeclutterTextClient.h"
#include "Zava/Map/Layers/Layer.h"
#include "weather/text/TextProductInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DeclutterIndex;

/// The base of layers of clickable text-product symbols. The declutter index
/// groups colliding symbols; a click selects a single symbol or a group and
/// opens the text window with the items behind it. While that window stays
/// open, the selection follows the item shown when the grouping changes.
class LayerTextProducts : public Layer {
public:
    using Items = std::vector<TextProductInfo>;
    using Symbols = std::vector<Zava::TextProductSymbol*>;
    using LoadItems = std::function<void(Items& items)>;
    /// (items, anchor, pixels between anchor and window, the window's paging position).
    using OpenTextWindow =
        std::function<void(const Items& items, const LatLon& position, int offset, std::uint32_t* clickPosition)>;
    using IsTextWindowOpen = std::function<bool()>;

    /// The index is not owned and outlives the layer. An empty openTextWindow
    /// makes the symbols take clicks without opening anything.
    LayerTextProducts(std::string name, LoadItems loadItems, OpenTextWindow openTextWindow,
                      IsTextWindowOpen isTextWindowOpen, DeclutterIndex& index);
    ~LayerTextProducts() override;

    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    /// Symbols, groups and the selection change only in the layer's events and the declutter pass.
    bool reportsChanges() const override { return true; }
    void clear() override;
    void reloadData() override;
    void invalidate(int left, int right, int top, int bottom) override;
    void onMoveStart() override;
    bool hitTest(double x, double y) override;
    void setZoom(double zoom) override;
    void setVisible(bool visible) override;

    virtual const Symbols& getSymbols() const;
    virtual const Items& getItems() const;

    int getSelectedSingle() const { return mSelectedSingle; }
    int getOpenedGroup() const { return mOpenedGroup; }
    const std::vector<std::int32_t>& getClickList() const { return mClickList; }
    std::uint32_t getClickPosition() const { return mClickPosition; }
    const std::vector<std::int32_t>& getVisibleSingles() const { return mVisibleSingles; }
    const std::vector<TextProductGroup>& getGroups() const { return mGroups; }
    bool needsRefresh() const { return mNeedsRefresh; }
    int getClientIndex() const { return mClientIndex; }

protected:
    /// Lets a subclass change its client before it is added.
    virtual void configureTextClient(DeclutterTextClient& client);
    /// The drawing step of draw, in pixels of the viewport.
    virtual void drawSymbols(const MapViewport& viewport);

    /// Adds this layer's client to the index; the constructor of each concrete
    /// layer calls it last, so that its own configureTextClient is used.
    void registerTextClient();
    /// Symbol i shows item i.
    void addSymbol(std::unique_ptr<Zava::TextProductSymbol> symbol);
    void updateScreenPositions();
    void invalidateShapes();
    void deleteSymbols();
    void deleteGroups();

private:
    void closeSelection();
    void reopenSelection();
    void openGroup(std::size_t group);
    void openSingle(std::int32_t item);
    bool hitsAnySymbol(double x, double y) const;

    bool mNeedsRefresh = false;
    int mClientIndex = -1;
    int mSelectedSingle = -1;
    int mOpenedGroup = -1;
    std::uint32_t mClickPosition = 0;
    LoadItems mLoadItems;
    OpenTextWindow mOpenTextWindow;
    IsTextWindowOpen mIsTextWindowOpen;
    Items mItems;
    std::vector<std::unique_ptr<Zava::TextProductSymbol>> mOwnedSymbols;
    Symbols mSymbols;
    std::vector<TextProductGroup> mGroups;
    std::vector<std::int32_t> mVisibleSingles;
    std::vector<std::int32_t> mClickList;
    DeclutterIndex& mIndex;
};
