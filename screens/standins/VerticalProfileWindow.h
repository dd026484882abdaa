#pragma once

#include "Zava/Graphics/GUI/Components/FlickWindow.h"
#include "screens/standins/StandInPainter.h"

#include <string>

class VerticalProfileManager;

namespace Gui {

/// Stand-in. The vertical profile panel that slides up from behind the time bar. A labelled panel until the real window
/// is built.
class VerticalProfileWindow : public FlickWindow {
public:
    explicit VerticalProfileWindow(VerticalProfileManager* manager);

    std::string className() const override;

    void rescale() override;
    void drawSelf() override;
    VerticalProfileManager* getProfileManager() const { return mManager; }
    void setHandleVisible(bool visible) { mHandleVisible = visible; }
    bool isHandleVisible() const { return mHandleVisible; }
    void setHandleOffset(int offset) { mHandleOffset = offset; }
    int getHandleOffset() const { return mHandleOffset; }

private:
    VerticalProfileManager* mManager = nullptr;
    bool mHandleVisible = true;
    int mHandleOffset = 0;
    StandInPainter mPainter;
};

}  // namespace Gui
