/*
 * Fills a toolbar with one button for each entry of a fixed table and keeps the buttons centred as
 * a group. The constructor looks up the icons and builds the launch URLs once. Sizes and places
 * are set later in layout(), which setMargin() requests again by marking the layout dirty. The
 * background is drawn by drawSelf() and covers the whole toolbar.
 */
#include "screens/map/AirbusToolbar.h"

#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Utils/SymbolManager.h"

namespace Gui {

namespace {

struct SuiteApplication {
    const char* label;
    const char* icon;
    const char* scheme;
    const char* identifier;
    // Handed to the button; an entry with false still gets a button and takes its place in the
    // row.
    bool enabled;
};

constexpr SuiteApplication SUITE[] = {
    {"Loadsheet", "Ziv/loadsheet", "aibloadsheet", "loadsheet", true},
    {"TakeOff", "Ziv/takeoff", "aibtoperf", "takeoff", true},
    {"Landing", "Ziv/landing", "aibldgperf", "landing", true},
    {"Ops Library", "Ziv/olb", "aibolb", "olb", true},
    {"Updater", "Ziv/updater", "aibupdater", "updater", true},
    {"Ziv", "Ziv/kiv", "airkiv", "kiv", false},
};

unsigned int symbolTexture(const std::string& key) {
    const int texture = SymbolManager::instance().getSymbol(key).texture;
    // A missing icon gives 0, and the button is created all the same.
    return texture > 0 ? static_cast<unsigned int>(texture) : 0U;
}

}  // namespace

AirbusToolbar::AirbusToolbar() {
    for (const SuiteApplication& application : SUITE) {
        const std::string url = std::string(application.scheme) + "://" + application.identifier + LAUNCH_SUFFIX;
        addButton(std::make_shared<UrlButton>(application.label, symbolTexture(std::string(application.icon) + ".png"),
                                              url, application.enabled));
    }
    mBackground.setColor(NamedColors::white);
    mBackground.setFilled(true);
    mBackground.setRoundedCorners(false);
}

std::string AirbusToolbar::className() const {
    return "AirbusToolbar";
}

void AirbusToolbar::addButton(std::shared_ptr<UrlButton> button) {
    button->setFlip(true, false);
    // The child is registered by raw pointer while mButtons holds the shared ownership; this must
    // precede the move, which empties the pointer.
    addChild(button.get());
    mButtons.push_back(std::move(button));
}

void AirbusToolbar::setMargin(int pixels) {
    mMargin = pixels;
    markLayoutDirty();
}

void AirbusToolbar::drawSelf() {
    mBackground.draw();
}

int AirbusToolbar::layout() {
    const int result = Window::layout();
    mBackground.setPosition(0, 0);
    mBackground.setSize(mWidth, mHeight);
    const int count = static_cast<int>(mButtons.size());
    const int buttonWidth = static_cast<int>(1.5 * mHeight + 0.5);
    // The margin counts between buttons only. At height 41 a button is 62 wide, so six with a
    // margin of 10 take 422; in a width of 1024 they start at 301 and leave 301 on the right. If
    // the toolbar is too narrow, x is negative and the row overhangs both sides.
    const int total = count * (buttonWidth + mMargin) - mMargin;
    int x = (mWidth - total) / 2;
    for (const auto& button : mButtons) {
        button->setSize(buttonWidth, mHeight);
        button->setPosition(x, 0);
        x += buttonWidth + mMargin;
    }
    return result;
}

}  // namespace Gui
