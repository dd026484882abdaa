/*
 * Writes the message to standard error, then tries a message box unless the environment forbids
 * it. The two public functions differ only in whether the box may be tried while SDL's video is
 * not up.
 */
#include "platform/linux/FatalMessage.h"

#include "platform/linux/MessageBoxText.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

namespace kivplatform {

namespace {

void showMessage(const std::string& caption, const std::string& text, bool withoutVideo) {
    // std::endl flushes, so the text is out before the box opens and waits for the user.
    std::cerr << caption << ": " << text << std::endl;
    const char* suppress = std::getenv("KIV_NO_MESSAGE_BOX");
    if ((suppress == nullptr || std::string(suppress) != "1") && (withoutVideo || SDL_WasInit(SDL_INIT_VIDEO) != 0)) {
        // Without a display this fails and standard error is all there is.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), wrapForMessageBox(text).c_str(), nullptr);
    }
}

}  // namespace

void showFatalMessage(const std::string& caption, const std::string& text) {
    showMessage(caption, text, false);
}

void showStartupErrorMessage(const std::string& caption, const std::string& text) {
    showMessage(caption, text, true);
}

}  // namespace kivplatform
