/*
 * Ends the line by returning x 0 one line height lower: from (40, -20) with height 18 it returns
 * (0, -38). Its box has no width.
 */
#include "Zava/Graphics/GUI/Components/TextBlockNewLine.h"

#include "Zava/Graphics/Drawer/BitmapFont.h"

namespace Gui {

Point TextBlockNewLine::layout(Point start) {
    const int lineHeight = mFont->getLineHeight();
    mBox = Box{static_cast<double>(start.x), static_cast<double>(start.x), static_cast<double>(start.y - lineHeight),
               static_cast<double>(start.y)};
    return {0, start.y - lineHeight};
}

}  // namespace Gui
