#pragma once

#include <string>
#include <string_view>

#include "platform/scene.h"

// Every screen the app can load, registered by name ("MenuScene", "GameScene", ...). Each screen folder adds
// one line to RegisterScreens (screens.cpp).
void RegisterScreens(pf::ScreenRegistry& registry);

// `quiz --level ID`: prepares a start straight into a level (gameplay properties and so on) and names the
// screen to open. Returns false with a message when the id is unknown or the game cannot start that way.
bool PrepareLevelStart(std::string_view levelId, std::string& screen, std::string& error);
