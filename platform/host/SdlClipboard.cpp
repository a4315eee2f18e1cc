/*
 * Exchanges text with the desktop clipboard; no clipboard text reads as nothing, and a refused
 * write is only logged.
 */
#include "platform/host/SdlClipboard.h"

#include "platform/core/Log.h"

#include <SDL.h>

#include <memory>

namespace kit {

std::optional<std::string> SdlClipboard::text() const {
    if (SDL_HasClipboardText() != SDL_TRUE) {
        return std::nullopt;
    }
    // SDL hands over an allocated copy, so SDL_free must release it after the string is built.
    const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), &SDL_free);
    if (!text) {
        return std::nullopt;
    }
    return std::string(text.get());
}

void SdlClipboard::setText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::line(std::string("The clipboard could not take the text: ") + SDL_GetError());
    }
}

}  // namespace kit
