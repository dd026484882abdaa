/*
 * Carries text between SDL's UTF-8 clipboard and Latin-1 callers. Pasted text is converted before
 * it is sanitized, so the limit and the filter see one byte per character.
 */
#include "platform/linux/ClipboardManagerSdl.h"

#include "Zava/Zava_Main/interfaces/TextEncoding.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

namespace kivplatform {

std::string ClipboardManagerSdl::getText() {
    // SDL hands an empty, allocated text on failure too; it is freed either way.
    const std::unique_ptr<char, decltype(&SDL_free)> utf8(SDL_GetClipboardText(), SDL_free);
    if (!utf8) {
        return {};
    }
    return sanitizePasted(utf8ToLatin1(utf8.get()));
}

void ClipboardManagerSdl::setText(const std::string& text) {
    SDL_SetClipboardText(latin1ToUtf8(text).c_str());
}

std::string ClipboardManagerSdl::sanitizePasted(std::string latin1) {
    if (latin1.size() > MAX_PASTE_BYTES) {
        latin1.resize(MAX_PASTE_BYTES);
    }
    std::erase_if(latin1, [](char c) {
        // Where char is signed, a letter such as 0xE9 would be negative without the cast, count as
        // below 32 and be dropped.
        const auto code = static_cast<unsigned char>(c);
        const bool control = code < 32 || (code >= 127 && code < 160);
        return control && c != '\t' && c != '\n' && c != '\r';
    });
    return latin1;
}

}  // namespace kivplatform
