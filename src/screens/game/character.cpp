#include "screens/game/character.h"

#include "menus/main_character_controller.h"
#include "platform/animation.h"
#include "platform/element.h"
#include "screens/ui/ui_kit.h"

using namespace ui_kit;

pf::Element& BuildMainCharacter(pf::Scene& /*scene*/, pf::Element& parent) {
    pf::Element& character = parent.AddChild("MainCharacter");
    character.SetAnchors({0, 0}, {0, 0});
    character.pivot = {0, 0};
    character.anchoredPosition = {kMargin, kMargin};
    character.size = {160, 160};
    pf::Image& picture = AddPicture(character, "Picture", "ui/character", {0, 0}, {160, 160});
    picture.catchesTouches = false;  // never in the way of a button

    // Above and to the right of the character, its tail pointing down at the head.
    pf::Image& bubbleImage =
        AddPicture(character, "DialogueBubble", "ui/speech-bubble", {136, 124}, {360, 135});
    bubbleImage.catchesTouches = false;
    pf::Element& bubble = bubbleImage.GetElement();
    pf::Text& label =
        AddLabel(bubble, "Text", "", {0, 26}, {320, 70}, kBody, true, pf::Color::Rgb8(0x2b, 0x10, 0x55));
    label.wrap = false;
    bubble.DefineState("fade-in", pf::motion::FadeIn());
    bubble.DefineState("fade-out", pf::motion::FadeOut());
    bubble.opacity = 0;

    auto& controller = character.AddComponent<MainCharacterController>();
    controller.DialogueBubble = &bubble;
    return character;
}
