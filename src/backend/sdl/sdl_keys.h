#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/services.h"

namespace pf::sdl {

// The game's name for a key that went down (keys.h), or nothing for keys the game does not use. Escape and
// the phone back key are not named here: they are the back key.
std::optional<std::string> KeyName(SDL_Keycode key);

// Links through SDL's own URL opener (the system's browser or mail program, on the desktop and on phones).
// URLs that would read as options or carry control characters are refused with a warning.
class SdlLinkOpener : public LinkOpener {
public:
    void Open(std::string_view url) override;
};

}  // namespace pf::sdl
