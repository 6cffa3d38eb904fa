/*
 * Links each screen name to the function that builds its scene, so that code such as
 * StartFixedLevel can ask for a screen by name without knowing its builder.
 */
#include "screens/screens.h"

#include "screens/game/game_scene.h"
#include "screens/menu/level_start.h"
#include "screens/menu/menu_scene.h"
#include "screens/menu/mixed_level_choice.h"
#include "screens/sample/sample_scene.h"

void RegisterScreens(pf::ScreenRegistry& registry) {
    registry.Register(kSampleSceneName, BuildSampleScene);
    registry.Register(kMenuSceneName, BuildMenuScene);
    registry.Register(kGameSceneName, BuildGameScene);
    registry.Register(kLevelStartSceneName, BuildLevelStartScene);
    registry.Register(kMixedLevelChoiceSceneName, BuildMixedLevelChoiceScene);
}
