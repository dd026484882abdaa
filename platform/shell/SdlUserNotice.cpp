#include "platform/shell/SdlUserNotice.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

namespace shell {

void SdlUserNotice::show(const std::string& title, const std::string& text) {
    std::cerr << title << ": " << text << std::endl;
    const char* suppress = std::getenv("KIV_NO_MESSAGE_BOX");
    if (suppress != nullptr && std::string(suppress) == "1") {
        return;
    }
    // Works before SDL is set up; without a display it fails and standard error is all there is.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr);
}

}  // namespace shell
