/*
 * Checks how text-product layers turn clicks into item windows and keep the selection through
 * reloads, zooms and moves. Items pass from the fixture through the load callback into the layer,
 * the declutter index sorts their symbols into singles and groups, and a click then reaches the
 * open callback, which records the call. The index must be updated after a change before clicks or
 * selections are meaningful. Singles, groups and the click list refer to items by index, so item
 * order matters throughout.
 */
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Layers/LayerSymbols.h"
#include "Zava/Map/Layers/LayerTextProducts.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "tests/Zava/Map/Declutter/DeclutterView.h"
#include "tests/Zava/Map/Declutter/FakeTextSymbol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using kivtest::FakeTextSymbol;

/// A text-product layer whose symbols are fakes at each item's first point,
/// with the item's level as the window kind.
class TestTextLayer : public LayerTextProducts {
public:
    using LayerTextProducts::LayerTextProducts;

    static std::unique_ptr<TestTextLayer> make(LoadItems load, OpenTextWindow open, IsTextWindowOpen isOpen,
                                               DeclutterIndex& index) {
        // Registration is a separate step after construction because a virtual call made from a
        // base class constructor would not reach the configureTextClient override of this class.
        auto layer = std::make_unique<TestTextLayer>("Pireps", std::move(load), std::move(open), std::move(isOpen),
                                                     index);
        layer->registerTextClient();
        return layer;
    }

    // The base loads the items first, then one symbol is added per item in the same order, so
    // symbol 1 stands for item 1. Each item needs at least one point, as front() on an empty list
    // is undefined.
    void reloadData() override {
        LayerTextProducts::reloadData();
        for (const TextProductInfo& item : getItems()) {
            auto symbol = std::make_unique<FakeTextSymbol>();
            symbol->setProductKind(item.value);
            symbol->setGeoPosition(item.points.front());
            addSymbol(std::move(symbol));
        }
    }

protected:
    void configureTextClient(DeclutterTextClient& client) override {
        client.makeGroupSymbol = [](const std::vector<std::int32_t>&) { return std::make_unique<FakeTextSymbol>(); };
    }
};

// One recorded call of the open callback. The click position is the pointer the layer passed
// along, and tests write through it the way a window would when it turns to another item.
struct WindowCall {
    std::vector<std::string> names;
    LatLon position;
    int offset = 0;
    std::uint32_t* clickPosition = nullptr;
};

class LayerTextProductsTest : public kivtest::DeclutterView {
protected:
    void SetUp() override {
        kivtest::DeclutterView::SetUp();
        // The hook captures the fixture, so the tracker is destroyed in TearDown before the
        // fixture goes away.
        UsageEventTracker::getInstance().setHook(
            [this](int, const std::string& detail) { usageEvents.push_back(detail); });
    }

    void TearDown() override {
        // The layer goes first, while the index and the view it works with are still there.
        layer.reset();
        UsageEventTracker::destroyInstance();
        kivtest::DeclutterView::TearDown();
    }

    /// Items named I0, I1, ... at these pixel offsets, each with its window kind.
    void setItems(const std::vector<std::pair<double, double>>& pixels, int kind = 1) {
        items.clear();
        for (const auto& [dx, dy] : pixels) {
            TextProductInfo item;
            // The name uses the size before the item is added, so the first item is I0 and names
            // match indexes.
            item.caption = "I" + std::to_string(items.size());
            item.value = kind;
            item.points.push_back(at(dx, dy));
            items.push_back(item);
        }
    }

    void makeLayer(bool withWindow = true) {
        // Without a window the callback stays an empty std::function, which would throw if it were
        // called.
        LayerTextProducts::OpenTextWindow open;
        if (withWindow) {
            open = [this](const LayerTextProducts::Items& shown, const LatLon& where, int offset, std::uint32_t* pos) {
                WindowCall call{{}, where, offset, pos};
                for (const TextProductInfo& item : shown) {
                    call.names.push_back(item.caption);
                }
                windows.push_back(call);
            };
        }
        // The loader copies the fixture's items on each load, and the other callback reads
        // windowOpen when asked. Tests can therefore change both after the layer has been made.
        layer = TestTextLayer::make([this](LayerTextProducts::Items& out) { out = items; }, open,
                                    [this] { return windowOpen; }, index);
        // The order matters: symbols must exist and the layer must be visible before the index
        // pass sorts them into singles and groups.
        layer->reloadData();
        layer->setVisible(true);
        index.update(view());
    }

    /// The map's frame after a change: the declutter pass, then the layer's draw.
    void frame() {
        index.update(view());
        layer->draw(view(), MapViewport{0, 1000, 0, 1000});
    }

    // Offsets count from the middle of the 1000 by 1000 pixel view, as in setItems, so the same
    // numbers place an item and click on it.
    bool click(double dx, double dy) { return layer->hitTest(500 + dx, 500 + dy); }

    DeclutterIndex index;
    std::vector<TextProductInfo> items;
    std::vector<WindowCall> windows;
    std::vector<std::string> usageEvents;
    bool windowOpen = false;
    std::unique_ptr<TestTextLayer> layer;
};

TEST_F(LayerTextProductsTest, ASingleClickOpensItsItem) {
    setItems({{0, 0}, {100, 0}});
    makeLayer();
    // At 100 pixels apart the two symbols do not merge, so both are listed as singles.
    ASSERT_EQ(layer->getVisibleSingles(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_TRUE(click(100, 0));
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].names, std::vector<std::string>{"I1"});
    // A single passes an offset of 10, whereas the group test further down expects 25.
    EXPECT_EQ(windows[0].offset, 10);
    EXPECT_NEAR(windows[0].position.longitude, 100 * k, 1e-9);
    EXPECT_EQ(layer->getSelectedSingle(), 1);
    EXPECT_EQ(layer->getClickList(), std::vector<std::int32_t>{1});
    EXPECT_TRUE(layer->getSymbols()[1]->isSelected());
    EXPECT_EQ(usageEvents, std::vector<std::string>{"pirep window enabled"});

    // A click on an empty spot is not taken, but it still clears the selection, the symbol's
    // highlight and the click list.
    EXPECT_FALSE(click(300, 300));
    EXPECT_EQ(layer->getSelectedSingle(), -1);
    EXPECT_FALSE(layer->getSymbols()[1]->isSelected());
    EXPECT_TRUE(layer->getClickList().empty());
}

TEST_F(LayerTextProductsTest, UsageEventsNameTheWindowKind) {
    // Kind 7 has no text of its own and gets the fallback.
    const std::vector<std::pair<int, std::string>> cases{{0, "sigmet window enabled"},
                                                         {1, "pirep window enabled"},
                                                         {2, "conrad window enabled"},
                                                         {3, "multiple sigmet/pirep window enabled"},
                                                         {7, "UNKNOWN_WINDOW"}};
    for (const auto& [kind, text] : cases) {
        setItems({{0, 0}}, kind);
        makeLayer();
        usageEvents.clear();
        EXPECT_TRUE(click(0, 0));
        EXPECT_EQ(usageEvents, std::vector<std::string>{text}) << kind;
        // The old layer is released before the next round builds another on the same index.
        layer.reset();
    }
}

TEST_F(LayerTextProductsTest, AGroupClickOpensAllItsItems) {
    // Items 12 pixels apart merge into a group, while the one at 200 stays single. The click at 6
    // falls between the two merged items.
    setItems({{0, 0}, {12, 0}, {200, 0}});
    makeLayer();
    ASSERT_EQ(layer->getGroups().size(), 1u);
    EXPECT_TRUE(click(6, 0));
    ASSERT_EQ(windows.size(), 1u);
    std::vector<std::string> names = windows[0].names;
    // Sorted because the order of items within a group is not part of what is checked.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"I0", "I1"}));
    EXPECT_EQ(windows[0].offset, 25);
    EXPECT_NE(windows[0].clickPosition, nullptr);
    // An opened group and a selected single exclude each other here; -1 stands for none.
    EXPECT_EQ(layer->getOpenedGroup(), 0);
    EXPECT_EQ(layer->getSelectedSingle(), -1);
    EXPECT_TRUE(layer->getSymbols()[0]->isSelected());
    EXPECT_TRUE(layer->getSymbols()[1]->isSelected());
    EXPECT_FALSE(layer->getSymbols()[2]->isSelected());
    EXPECT_EQ(usageEvents, std::vector<std::string>{"multiple sigmet/pirep window enabled"});

    // Starting a move drops the opened group and its highlights, and asks for a refresh.
    layer->onMoveStart();
    EXPECT_EQ(layer->getOpenedGroup(), -1);
    EXPECT_FALSE(layer->getSymbols()[0]->isSelected());
    EXPECT_TRUE(layer->needsRefresh());
}

TEST_F(LayerTextProductsTest, TheSelectionFollowsTheShownItemAfterAReload) {
    setItems({{0, 0}, {12, 0}});
    makeLayer();
    ASSERT_TRUE(click(6, 0));
    ASSERT_EQ(windows.size(), 1u);
    *windows[0].clickPosition = 1;
    // Remembers the item index rather than the position in the list, since the group may list its
    // items in another order after the reload.
    const std::int32_t shown = layer->getClickList()[1];
    // With the window reported as open, the reload and the next frame call the open callback
    // again, which gives the second recorded call.
    windowOpen = true;

    layer->reloadData();
    frame();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(layer->getOpenedGroup(), 0);
    EXPECT_EQ(layer->getClickList()[layer->getClickPosition()], shown);
    EXPECT_FALSE(layer->needsRefresh());

    // Spread apart by a zoom, the item is shown alone.
    layer->setZoom(8);
    // Zoom and scale are set together so that the view used by the next index pass agrees with
    // itself.
    MapViewState& state = MapViewState::instance();
    state.setZoom(state.getZoom() + 2);
    state.setScale(state.scaleAt(state.getZoom()));
    layer->reloadData();
    frame();
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[2].names, std::vector<std::string>{"I" + std::to_string(shown)});
    EXPECT_EQ(layer->getSelectedSingle(), shown);
    EXPECT_EQ(layer->getClickList(), std::vector<std::int32_t>{shown});
    // The list has shrunk to one item, so the position has to return to 0; the old value of 1
    // would point past its end.
    EXPECT_EQ(layer->getClickPosition(), 0u);
    EXPECT_TRUE(layer->getSymbols()[static_cast<std::size_t>(shown)]->isSelected());
}

TEST_F(LayerTextProductsTest, ASelectionBeyondAShorterReloadIsDropped) {
    setItems({{0, 0}, {12, 0}});
    makeLayer();
    ASSERT_TRUE(click(6, 0));
    // The larger index is item 1, whatever order the group uses. The window is turned to it, and
    // the reload below then leaves only item 0, so the remembered index no longer exists.
    const std::int32_t last = std::max(layer->getClickList()[0], layer->getClickList()[1]);
    *windows[0].clickPosition = layer->getClickList()[0] == last ? 0 : 1;
    windowOpen = true;

    setItems({{0, 0}});
    layer->reloadData();
    frame();
    // Still only the first call: no window is reopened for a lost item, and all selection state is
    // back to empty.
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_TRUE(layer->getClickList().empty());
    EXPECT_EQ(layer->getClickPosition(), 0u);
    EXPECT_EQ(layer->getSelectedSingle(), -1);
    EXPECT_EQ(layer->getOpenedGroup(), -1);
}

TEST_F(LayerTextProductsTest, WithoutAWindowAClickIsTakenAndTheSelectionKept) {
    setItems({{0, 0}});
    makeLayer(false);
    // The click counts as taken because it hits a symbol, yet nothing is selected and no usage
    // event is sent.
    EXPECT_TRUE(click(0, 0));
    EXPECT_FALSE(click(200, 0));
    EXPECT_EQ(layer->getSelectedSingle(), -1);
    EXPECT_TRUE(usageEvents.empty());
    // Reports an open window although there is no callback to open one. The reload and frame must
    // get through without calling the empty function.
    windowOpen = true;
    layer->reloadData();
    frame();
}

TEST_F(LayerTextProductsTest, AHiddenLayerTakesNoClick) {
    setItems({{0, 0}});
    makeLayer();
    layer->setVisible(false);
    index.update(view());
    EXPECT_FALSE(click(0, 0));
    EXPECT_TRUE(windows.empty());
}

TEST_F(LayerTextProductsTest, DrawingPopsTheMatricesItPushed) {
    setItems({{0, 0}, {12, 0}, {100, 0}});
    makeLayer();
    // Two different matrices, so that a missing pop, one too many or a mix-up of the two stacks
    // shows in the comparison after the draw.
    const Matrix4 mapProjection = Matrix4::ortho(-10.0f, 10.0f, -5.0f, 5.0f, -1.0f, 1.0f);
    const Matrix4 mapModelView = Matrix4::ortho(0.0f, 2.0f, 0.0f, 2.0f, -1.0f, 1.0f);
    glState->pushProjectionMatrix(mapProjection);
    glState->pushModelViewMatrix(mapModelView);
    layer->draw(view(), MapViewport{0, 1000, 0, 1000});
    EXPECT_EQ(glState->getProjectionMatrix(), mapProjection);
    EXPECT_EQ(glState->getModelViewMatrix(), mapModelView);
    glState->popProjectionMatrix();
    glState->popModelViewMatrix();
}

TEST(LayerSymbolsTest, StartsWithoutAClientAndLayout) {
    // A local subclass that makes two protected queries callable. The client index is -1 as long
    // as nothing has been registered.
    class Points : public LayerSymbols {
    public:
        Points() : LayerSymbols("Navaids", nullptr) {}
        int client() const { return getClientIndex(); }
        bool layout() const { return needsLayout(); }
    };
    const Points points;
    EXPECT_EQ(points.client(), -1);
    EXPECT_FALSE(points.layout());
    EXPECT_EQ(points.getName(), "Navaids");
}

}  // namespace
