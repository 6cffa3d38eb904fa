#pragma once

#include "platform/scene.h"

inline constexpr const char* kSampleSceneName = "SampleScene";

// A small screen that exercises the interface layer end to end: a button that runs a timed sequence, a
// popup-like overlay that swallows touches, and a card that can be dragged onto a place. The app starts on
// it while no real screen is registered; the driver tests use it.
void BuildSampleScene(pf::Scene& scene);
