#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Graphics/Drawer/Symbols/SigmetSymbol.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/Layers/LayerHailLightning.h"
#include "Zava/Map/Layers/LayerMultipleTextProducts.h"
#include "Zava/Map/Layers/LayerPireps.h"
#include "Zava/Map/Layers/LayerRadarATPoints.h"
#include "Zava/Map/Layers/LayerSigmets.h"
#include "Zava/Map/MapViewState.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "tests/Zava/Map/Declutter/DeclutterView.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The hail and lightning layer with the symbol footprint the test sets.
class FootprintHailLightning : public LayerHailLightning {
public:
    using LayerHailLightning::LayerHailLightning;
    double footprint = 0.0;

protected:
    double symbolFootprint() const override { return footprint; }
};

class TextProductLayersTest : public kivtest::DeclutterView {
protected:
    void SetUp() override {
        kivtest::DeclutterView::SetUp();
        Zava::setMapProjection(&MapViewState::instance());
        UsageEventTracker::getInstance().setHook([](int, const std::string&) {});
    }

    void TearDown() override {
        UsageEventTracker::destroyInstance();
        kivtest::DeclutterView::TearDown();
    }

    LayerTextProducts::LoadItems loader(std::vector<TextProductInfo>& source) {
        return [&source](LayerTextProducts::Items& out) { out = source; };
    }

    LayerTextProducts::OpenTextWindow window() {
        return [this](const LayerTextProducts::Items& shown, const LatLon&, int, std::uint32_t*) {
            std::vector<std::string> names;
            for (const TextProductInfo& item : shown) {
                names.push_back(item.caption);
            }
            opened.push_back(names);
        };
    }

    static LayerTextProducts::IsTextWindowOpen never() {
        return [] { return false; };
    }

    TextProductInfo item(std::string name, std::vector<std::int32_t> codes, std::vector<LatLon> points) const {
        TextProductInfo info;
        info.caption = std::move(name);
        info.symbolIds = std::move(codes);
        info.points = std::move(points);
        return info;
    }

    /// A square of pixels around a pixel offset from the centre.
    std::vector<LatLon> square(double dx, double dy, double half) const {
        return {at(dx - half, dy - half), at(dx + half, dy - half), at(dx + half, dy + half),
                at(dx - half, dy + half)};
    }

    void show(LayerTextProducts& layer) {
        layer.reloadData();
        layer.setVisible(true);
        index.update(view());
    }

    DeclutterIndex index;
    std::vector<std::vector<std::string>> opened;
};

TEST_F(TextProductLayersTest, APirepIsDrawnWithItsLastCode) {
    std::vector<TextProductInfo> items{item("P", {100, 201}, {at(0, 0)})};
    LayerPireps layer("Pireps", loader(items), window(), never(), index);
    show(layer);
    ASSERT_EQ(layer.getSymbols().size(), 1u);
    EXPECT_EQ(layer.getSymbols()[0]->getSymbolType(), 201);
    EXPECT_EQ(layer.getSymbols()[0]->getProductKind(), 1);
    EXPECT_NEAR(layer.getSymbols()[0]->getScreenPosition().first, 500.0, 1e-6);
}

TEST_F(TextProductLayersTest, ASigmetTakesItsFirstCodeAndItsOutlineFollowsTheNextScreenUpdate) {
    std::vector<TextProductInfo> items{item("S", {8, 4}, square(0, 0, 200))};
    LayerSigmets layer("Sigmets", loader(items), window(), never(), index);
    show(layer);
    ASSERT_EQ(layer.getSymbols().size(), 1u);
    const auto* sigmet = dynamic_cast<const Zava::SigmetSymbol*>(layer.getSymbols()[0]);
    ASSERT_NE(sigmet, nullptr);
    EXPECT_EQ(sigmet->getSymbolType(), 8);
    EXPECT_EQ(sigmet->getProductKind(), 0);

    // Reloaded after the view moved by 100 pixels: the first screen update puts the outline there.
    MapViewState::instance().setCenter(at(100, 0));
    layer.reloadData();
    layer.onMoveStart();
    const std::vector<float>& outline = sigmet == layer.getSymbols()[0]
                                            ? sigmet->getOutline().vertices
                                            : dynamic_cast<const Zava::SigmetSymbol&>(*layer.getSymbols()[0])
                                                  .getOutline()
                                                  .vertices;
    // The four corners and the first again, which closes the area.
    ASSERT_EQ(outline.size(), 10u);
    EXPECT_NEAR(outline[0], 500.0 - 100 - 200, 0.01);
    EXPECT_NEAR(outline[1], 500.0 - 200, 0.01);
    EXPECT_EQ(outline[8], outline[0]);
    EXPECT_EQ(outline[9], outline[1]);
    EXPECT_FALSE(dynamic_cast<const Zava::SigmetSymbol&>(*layer.getSymbols()[0]).isOutlineHidden());
}

TEST_F(TextProductLayersTest, OverlappingSigmetAndPirepGroupInTheCombinedLayerAndOpenTogether) {
    std::vector<TextProductInfo> sigmets{item("S", {8}, {at(0, 0)})};
    std::vector<TextProductInfo> pireps{item("P", {100}, {at(2, 0)}), item("Far", {100}, {at(300, 300)})};
    LayerSigmets sigmetLayer("Sigmets", loader(sigmets), window(), never(), index);
    LayerPireps pirepLayer("Pireps", loader(pireps), window(), never(), index);
    LayerMultipleTextProducts combined("Text products multiple", {&sigmetLayer, &pirepLayer}, window(), never(),
                                       index);
    sigmetLayer.reloadData();
    pirepLayer.reloadData();
    show(combined);

    ASSERT_EQ(combined.getSymbols().size(), 3u);
    ASSERT_EQ(combined.getItems().size(), 3u);
    EXPECT_NE(combined.getSymbols()[0], sigmetLayer.getSymbols()[0]);
    ASSERT_EQ(combined.getGroups().size(), 1u);
    EXPECT_EQ(combined.getVisibleSingles(), std::vector<std::int32_t>{2});

    const auto [x, y] = combined.getGroups()[0].symbol->getScreenPosition();
    EXPECT_TRUE(combined.hitTest(x, y));
    ASSERT_EQ(opened.size(), 1u);
    // The window pages through the group in the order its symbol shows the representatives.
    std::vector<std::string> names = opened[0];
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"P", "S"}));
}

TEST_F(TextProductLayersTest, RadarAircraftPointsAreTurnedToTheirHeadings) {
    // As the radar part reports an aircraft: a position and a heading, no code.
    TextProductInfo point = item("A", {}, {at(10, 10)});
    point.heading = 135.0F;
    std::vector<TextProductInfo> items{point};
    LayerRadarATPoints layer("ConRad Radar Flights", loader(items), window(), never(), index);
    show(layer);
    ASSERT_EQ(layer.getSymbols().size(), 1u);
    EXPECT_EQ(layer.getSymbols()[0]->getSymbolType(), 12);
    EXPECT_EQ(layer.getSymbols()[0]->getProductKind(), 2);
    EXPECT_DOUBLE_EQ(layer.getSymbols()[0]->getRotation(), 135.0);
}

TEST_F(TextProductLayersTest, HailCellsShowOnlyWhileTheSymbolCoversLittleEnoughOfThem) {
    struct Case {
        double footprint;
        bool largeCellShown;
        bool otherCellShown;
    };
    const std::vector<Case> cases{{0.009, true, true},
                                  {0.01, true, true},
                                  {0.011, true, false},
                                  {0.04, true, false},
                                  {0.041, false, false}};
    for (const Case& c : cases) {
        TextProductInfo large = item("L", {301, 301}, {at(0, 0)});
        large.measure = 0.02;
        TextProductInfo other = item("O", {300, 300}, {at(300, 0)});
        other.measure = 0.02;
        std::vector<TextProductInfo> items{large, other};
        FootprintHailLightning layer("Conrad_HailLightning", loader(items), never(), index);
        layer.footprint = c.footprint;
        layer.reloadData();
        std::vector<int> types;
        for (const Zava::TextProductSymbol* symbol : layer.getSymbols()) {
            types.push_back(symbol->getSymbolType());
        }
        std::vector<int> expected;
        if (c.largeCellShown) {
            expected.push_back(301);
        }
        if (c.otherCellShown) {
            expected.push_back(300);
        }
        EXPECT_EQ(types, expected) << c.footprint;
    }
}

TEST_F(TextProductLayersTest, ZoomingOutRemovesHailCellsAndZoomingInBringsThemBack) {
    TextProductInfo cell = item("C", {301, 301}, {at(0, 0)});
    cell.measure = 0.02;
    std::vector<TextProductInfo> items{cell, cell};
    items[1].points = {at(300, 0)};
    FootprintHailLightning layer("Conrad_HailLightning", loader(items), never(), index);
    layer.footprint = 0.01;
    show(layer);
    ASSERT_EQ(layer.getSymbols().size(), 2u);
    EXPECT_EQ(layer.getSymbols()[0]->getDeclutterWeight(), 0.04);
    ASSERT_EQ(layer.getVisibleSingles().size(), 2u);

    // A fractional zoom step leaves fewer symbols: no visible single may point past them.
    layer.footprint = 0.05;
    layer.setZoom(5.5);
    EXPECT_TRUE(layer.getSymbols().empty());
    EXPECT_TRUE(layer.getVisibleSingles().empty());
    layer.draw(view(), MapViewport{0, 1000, 0, 1000});
    index.update(view());
    EXPECT_TRUE(layer.getVisibleSingles().empty());

    layer.footprint = 0.01;
    layer.setZoom(7);
    index.update(view());
    EXPECT_EQ(layer.getSymbols().size(), 2u);
    EXPECT_EQ(layer.getVisibleSingles().size(), 2u);
}

TEST_F(TextProductLayersTest, TheRealFootprintShrinksAsTheMapZoomsIn) {
    TextProductInfo cell = item("C", {300, 300}, {at(0, 0)});
    cell.measure = 0.5;
    std::vector<TextProductInfo> items{cell};
    LayerHailLightning layer("Conrad_HailLightning", loader(items), never(), index);
    MapViewState& state = MapViewState::instance();
    const auto zoomTo = [&state, &layer](double zoom) {
        state.setZoom(zoom);
        state.setScale(state.scaleAt(zoom));
        state.dropDegreesPerPixel();
        layer.setZoom(zoom);
        return layer.getSymbols().size();
    };
    layer.reloadData();
    EXPECT_EQ(zoomTo(0), 0u) << "a symbol of a continent's size covers far more than the cell";
    EXPECT_EQ(zoomTo(12), 1u);
    EXPECT_EQ(zoomTo(0), 0u);
}

TEST_F(TextProductLayersTest, AClickOnAHailCellIsTakenAndKeepsTheSelection) {
    TextProductInfo cell = item("C", {301, 301}, {at(0, 0)});
    cell.measure = 1.0;
    std::vector<TextProductInfo> items{cell};
    FootprintHailLightning layer("Conrad_HailLightning", loader(items), never(), index);
    layer.footprint = 0.01;
    show(layer);
    ASSERT_EQ(layer.getVisibleSingles().size(), 1u);
    const auto [x, y] = layer.getSymbols()[0]->getScreenPosition();
    bool taken = false;
    EXPECT_NO_THROW(taken = layer.hitTest(x, y));
    EXPECT_TRUE(taken);
    EXPECT_EQ(layer.getSelectedSingle(), -1);
    EXPECT_FALSE(layer.hitTest(x + 300, y + 300));
}

TEST_F(TextProductLayersTest, ItemsWithoutCodesOrPointsAreSkippedWithOneLogLine) {
    using Make = std::function<std::unique_ptr<LayerTextProducts>(LayerTextProducts::LoadItems)>;
    struct Case {
        std::string name;
        Make make;
        std::vector<std::string> kept;
    };
    const std::vector<std::string> complete{"good"};
    const std::vector<Case> layers{
        {"Pireps",
         [this](LayerTextProducts::LoadItems load) {
             return std::make_unique<LayerPireps>("Pireps", std::move(load), window(), never(), index);
         },
         complete},
        {"Sigmets",
         [this](LayerTextProducts::LoadItems load) {
             return std::make_unique<LayerSigmets>("Sigmets", std::move(load), window(), never(), index);
         },
         complete},
        // Its symbol is always the aircraft: it reads no code.
        {"ConRad Radar Flights",
         [this](LayerTextProducts::LoadItems load) {
             return std::make_unique<LayerRadarATPoints>("ConRad Radar Flights", std::move(load), window(), never(),
                                                         index);
         },
         {"no codes", "good"}},
        {"Conrad_HailLightning",
         [this](LayerTextProducts::LoadItems load) {
             auto layer = std::make_unique<FootprintHailLightning>("Conrad_HailLightning", std::move(load), never(),
                                                                   index);
             return layer;
         },
         complete}};
    for (const auto& [name, make, kept] : layers) {
        TextProductInfo good = item("good", {301, 301}, {at(0, 0)});
        good.measure = 1.0;
        std::vector<TextProductInfo> items{item("no codes", {}, {at(0, 0)}), good, item("no points", {301}, {})};
        kivtest::CapturingLogWriter log;
        std::unique_ptr<LayerTextProducts> layer = make(loader(items));
        layer->reloadData();
        std::vector<std::string> captions;
        for (const TextProductInfo& loaded : layer->getItems()) {
            captions.push_back(loaded.caption);
        }
        EXPECT_EQ(captions, kept) << name;
        EXPECT_EQ(layer->getSymbols().size(), kept.size()) << name;
        int lines = 0;
        for (const auto& line : log.lines()) {
            lines += line.text.find("skipped") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(lines, 1) << name;
    }
}

}  // namespace
