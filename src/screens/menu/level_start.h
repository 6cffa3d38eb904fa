#pragma once

#include <string>

#include "platform/scene.h"

inline constexpr const char* kLevelStartSceneName = "LevelStart";

// The start straight into a level (`quiz --level ID`): an empty screen that creates the long-lived
// objects, waits for the data owner's start-up, writes the gameplay properties as the level map does and
// loads the game screen.
void BuildLevelStartScene(pf::Scene& scene);

// The level the next LevelStart screen starts.
void SetPendingLevel(std::string levelId);
