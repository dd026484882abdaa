#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/Bounds.h"
#include "Zava/Graphics/Drawer/Symbol.h"
#include "flightplan/geodesy/LatLon.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Zava {

/// The map symbol of a text weather product (SIGMET phenomenon, PIREP, ConRad
/// cell): follows its geographic position, draws a selection frame, and as a
/// group's leader lays up to four distinct representatives out under one hit box.
/// A group is the layer's pair (indices, symbols): member k is symbols[indices[k]].
class TextProductSymbol : public Symbol {
public:
    using Indices = std::vector<std::int32_t>;
    using Symbols = std::vector<TextProductSymbol*>;

    TextProductSymbol();

    virtual std::unique_ptr<TextProductSymbol> clone() const;
    virtual void updateLayout();
    virtual void markOutlineDirty() {}
    virtual void drawOutline() {}
    virtual void drawGroup(const Indices* indices, const Symbols* symbols);
    virtual void drawGroupFrames(const Indices* indices, const Symbols* symbols);
    virtual void placeGroup(const LatLon& where, Indices* indices, const Symbols* symbols);
    virtual void setGeoPosition(const LatLon& where);
    virtual bool usesHitBox() const { return true; }
    virtual Bounds getOutlineBounds() const { return Bounds{}; }
    /// Edges included.
    virtual bool hitTest(double x, double y) const;
    virtual Bounds getScreenBox() const { return box; }
    virtual void drawFrame();

    void setSymbolType(int type);
    int getSymbolType() const { return symbolType; }
    void setProductKind(int kind) { productKind = kind; }
    int getProductKind() const { return productKind; }
    void setSelected(bool on) { selected = on; }
    bool isSelected() const { return selected; }
    void setGroupSelected(bool on, const Indices& indices, const Symbols& symbols);
    void setFrameShown(bool on) { frameShown = on; }
    double getDeclutterWeight() const { return declutterWeight; }
    void setDeclutterWeight(double value) { declutterWeight = value; }
    Bounds getHitBox() const { return hitBox; }
    int getHalfHitWidth() const;
    const LatLon& getPosition() const { return position; }
    std::pair<double, double> getScreenPosition() const { return {screenX, screenY}; }
    int getGroupCount() const { return groupCount; }
    const BorderedRoundedRect& getFrame() const { return frame; }

    /// Reorders the indices so that the representatives come first (one per
    /// single phenomenon, the most severe per icing, turbulence or ConRad
    /// category, the latest found first) and returns their number.
    static int groupIndices(Indices& indices, const std::function<int(std::int32_t)>& typeOf);

protected:
    /// Screen position, hit box and (for a single symbol) anchor and frame.
    void singleLayout();

    std::int32_t symbolType = 0;
    std::int32_t productKind = 0;
    LatLon position;
    double screenX = 0.0;
    double screenY = 0.0;
    Bounds hitBox;
    Bounds box;
    BorderedRoundedRect frame;
    bool selected = false;
    double declutterWeight = 1.0;
    std::int32_t groupCount = 0;
    bool frameShown = true;
};

/// The position of the symbol a decluttering holder record points to first.
template <class Holder>
LatLon getHeldSymbolPosition(const Holder& holder) {
    return holder.first->getPosition();
}

}  // namespace Zava
