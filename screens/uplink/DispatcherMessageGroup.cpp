/*
 * Wraps a length-limited multiline text field in a titled group and stretches it over the space
 * under the title.
 */
#include "screens/uplink/DispatcherMessageGroup.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

namespace Gui {

DispatcherMessageGroup::DispatcherMessageGroup() : Group("Message") {
    mText.setMaxLength(MAX_LENGTH);
    addChildren();
}

std::string DispatcherMessageGroup::className() const {
    return "DispatcherMessageGroup";
}

int DispatcherMessageGroup::layout() {
    const int preferred = Group::layout();
    const int top = getContentTop();
    mText.setPosition(mMargin, top);
    // The content top is negative, so adding it takes off the title: height 200, top -30 and
    // margin 10 leave 160.
    mText.setSize(mWidth - 2 * mMargin, mHeight + top - mMargin);
    return preferred;
}

void DispatcherMessageGroup::addChildren() {
    removeAllChildren();
    addChild(&mText);
}

int DispatcherMessageGroup::getPreferredHeight() const {
    return mmToPx(HEIGHT_MM);
}

}  // namespace Gui
