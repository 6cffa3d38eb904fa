#pragma once

#include "platform/scene.h"

struct Category;
class MixedLevelChoiceController;
namespace pf {
class Runtime;
}

// The mixed level choice panel ("MixedLevelChoice"), built hidden under `parent` (which fills the screen):
// logo, heading with the category's name, points and back button, and the pooled zigzag of level buttons
// ("Level-<level id>"), with its transitions. Whoever opens it sets `currentCategory` and calls Setup().
MixedLevelChoiceController& BuildMixedLevelChoice(pf::Element& parent);

// Writes the gameplay properties of a mixed level and loads the game screen.
void StartMixedLevel(pf::Runtime& runtime, const Category& level);

// A small screen to look at and test the panel by itself: a stand-in category choice listing the points
// categories ("Category-<id>"), whose buttons open the panel as the category choice does.
inline constexpr const char* kMixedLevelChoiceSceneName = "MixedLevelChoiceScene";
void BuildMixedLevelChoiceScene(pf::Scene& scene);
