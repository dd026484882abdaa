#include "screens/standins/StandInPainter.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/Window.h"

namespace Gui {

StandInPainter::StandInPainter() {
    mFrame.setColors(GuiColors::dlsElementBackground, GuiColors::dlsElementBorder);
    mFrame.setRoundedCorners(false);
    mLabelStyle.setColor(GuiColors::dlsText);
}

void StandInPainter::draw(const std::string& label, int width, int height) {
    if (glState == nullptr || width <= 0 || height <= 0) {
        return;
    }
    glState->useGuiShader();
    mFrame.setPosition(0, 0);
    mFrame.setSize(width, height);
    mFrame.draw();
    // The font is taken here, not when the window is built, so a stand-in needs no context until it is drawn.
    mLabelStyle.setFontHeightMm(Window::TEXT_HEIGHT_MM);
    const int lineHeight = mLabelStyle.getLineHeight();
    if (lineHeight > height) {
        return;
    }
    mLabelStyle.print(label, (width - mLabelStyle.getTextWidth(label)) / 2, -(height + lineHeight) / 2);
}

}  // namespace Gui
