#pragma once

#include "platform/scene.h"

inline constexpr const char* kGameSceneName = "GameScene";

// The game screen: background, top bar, category name box, the question area with its touch-blocking
// overlay and the question stages, the result panels, the main character, the shop and the popup layer.
void BuildGameScene(pf::Scene& scene);
