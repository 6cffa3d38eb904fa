#pragma once

#include <memory>
#include <string_view>

#include "platform/backend.h"

namespace pf {

class Runtime;

// The windowed back end: a resizable portrait window (the 720 x 1280 canvas scaled to fit, letterboxed),
// mouse and touch as pointers, Escape and the phone back key as the back key, SDL2_mixer audio, SDL2_ttf
// text. With options.offscreen it draws into a 720 x 1280 surface with the software renderer instead: no
// display or video driver is needed, and SaveScreenshot writes that frame.
std::unique_ptr<Backend> CreateSdlBackend(const BackendOptions& options);

// Shows a start-up failure (content that cannot be loaded, ...) as a message on the screen until the player
// closes the window or presses Escape / back. Offscreen it draws the message once, ready for SaveScreenshot.
// `backend` must come from CreateSdlBackend and have its window created.
void ShowSdlErrorScreen(Backend& backend, std::string_view message);

}  // namespace pf
