#pragma once

namespace pf {
class Element;
class Scene;
}  // namespace pf

// The main character with its speech bubble, in the bottom-left corner of `parent` (element "MainCharacter"
// carrying MainCharacterController; its bubble "MainCharacter/DialogueBubble" with the label "Text").
pf::Element& BuildMainCharacter(pf::Scene& scene, pf::Element& parent);
