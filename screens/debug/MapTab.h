/*
 * Declares a page of layer buttons that act on a console owned elsewhere.
 */
#pragma once

#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/debug/DebugPageButton.h"

#include <functional>
#include <string>

class DebugConsole;

namespace Gui::Private {

/// The "Map" command page: one button per switchable map layer, each a "TOGGLE-LAYER" console line.
class MapTab : public Window {
public:
    MapTab(DebugConsole& console, std::function<void()> back);
    std::string className() const override;
    ~MapTab() override;
    int layout() override;

private:
    // Returns the action for one layer's button; the name is passed on to the console as it is,
    // with no check here.
    std::function<void()> toggle(const std::string& layer);

    // Not owned; the button actions use it whenever they run.
    DebugConsole* mConsole;
    DebugPageButton mBack;
    LabelText mTitle;
    DebugPageButton mTileGrid;
    LabelText mConradLabel;
    DebugPageButton mIcons;
    DebugPageButton mPatches;
    DebugPageButton mAircrafts;
    LabelText mDeclutterLabel;
    DebugPageButton mSymbols;
    DebugPageButton mProducts;
    DebugPageButton mShapes;
    DebugPageButton mQuadtree;
};

}  // namespace Gui::Private
