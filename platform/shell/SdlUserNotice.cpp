#include "platform/shell/SdlUserNotice.h"

#include "platform/shell/ProcessLauncher.h"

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
    // Works before SDL is set up. SDL's own box needs fonts a bare X server may lack: then the X
    // toolkit's message tool; without a display both fail and standard error is all there is.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr) != 0) {
        ProcessLauncher::run({"xmessage", "-center", "-title", title, text});
    }
}

}  // namespace shell
