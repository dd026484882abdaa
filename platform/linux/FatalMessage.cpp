#include "platform/linux/FatalMessage.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

namespace kivplatform {

void showFatalMessage(const std::string& caption, const std::string& text) {
    std::cerr << caption << ": " << text << std::endl;
    const char* suppress = std::getenv("KIV_NO_MESSAGE_BOX");
    if ((suppress == nullptr || std::string(suppress) != "1") && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
    }
}

}  // namespace kivplatform
