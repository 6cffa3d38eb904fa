#pragma once

#include <string>

#include "platform/scene.h"

struct Category;
namespace pf {
class Runtime;
}

inline constexpr const char* kMenuSceneName = "MenuScene";

// The menu screen: the main menu, the category choice, the fixed level map, the image level choice, the
// settings panel, the top bar, the shop and the popup layer (with the rating prompt). It creates the
// long-lived objects when they do not exist yet.
void BuildMenuScene(pf::Scene& scene);

// GameDataManager, SoundManager, AdManager and AnalyticsManager, each created unless it is live already.
void EnsureLongLivedObjects(pf::Scene& scene);

// Writes the gameplay properties the level map writes when a level starts and loads the game screen.
void StartFixedLevel(pf::Runtime& runtime, const Category& level);
