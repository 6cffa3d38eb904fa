#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/link_opener.h"
#include "platform/services.h"

namespace pf::sdl {

// The game's name for a key that went down (keys.h), or nothing for keys the game does not use. Escape and
// the phone back key are not named here: they are the back key.
std::optional<std::string> KeyName(SDL_Keycode key);

// Links through SDL's own URL opener (the system's browser, store or mail program; on the phones too). URLs
// that would read as options or carry control characters are refused with a warning. On a Linux desktop SDL
// starts `xdg-open` without waiting for its verdict, so a link nothing takes would count as opened: there the
// opener that reads xdg-open's exit status does the work, and the game can still tell the player.
class SdlLinkOpener : public LinkOpener {
public:
    std::shared_ptr<const LinkResult> Open(std::string_view url) override;

private:
#if defined(__linux__) && !defined(__ANDROID__)
    XdgLinkOpener desktop_;
#endif
};

}  // namespace pf::sdl
