#pragma once

namespace pf {
class Scene;
class Element;
}  // namespace pf
class GameController;

// Builds the eight question stages under `questionArea` (which fills the space between the top bar and the
// bottom of the screen), hidden, with their controllers, pools, templates and animation states, and sets
// GameController's stage fields. The stages reach the popup controller and the shop through the scene when
// they need them.
void BuildQuestionStages(pf::Scene& scene, pf::Element& questionArea, GameController& gameController);
