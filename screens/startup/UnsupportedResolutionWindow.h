#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <string>

namespace Gui {

/// A black cover over the whole screen with a picture asking to turn the device, shown while a
/// pilot's screen stands in portrait orientation.
class UnsupportedResolutionWindow : public Window {
public:
    static constexpr const char* PICTURE = "portrait.png";
    /// Kept free beside the picture on a narrow screen, both sides together.
    static constexpr int SIDE_ROOM = 100;

    UnsupportedResolutionWindow();
    ~UnsupportedResolutionWindow() override;

    std::string className() const override;
    void show() override;
    void hide() override;
    void drawSelf() override;
    int layout() override;

    /// Where drawSelf puts the picture: left, top (window coordinates, y up), width and height.
    struct Placement {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    /// The picture of width x height centred on a screen of screenWidth x screenHeight.
    static Placement placePicture(int screenWidth, int screenHeight, int width, int height);

private:
    RoundedRect mCover;
    int mTexture = -1;
    int mPictureWidth = 0;
    int mPictureHeight = 0;
};

}  // namespace Gui
