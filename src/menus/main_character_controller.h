#pragma once

#include <string>

#include "ui/character_voice.h"

namespace pf {
class Element;
class Text;
}  // namespace pf

// The character in the corner of both screens and its speech bubble.
class MainCharacterController : public CharacterVoice {
public:
    // Holds a text label among its children and the states "fade-in" and "fade-out".
    pf::Element* DialogueBubble = nullptr;
    bool bubbleVisible = false;

    void Start() override;

    // Shows `text` in the bubble and hides it after `duration` seconds. A later Say does not cancel an
    // earlier hide: the first delay to run out hides whatever the bubble says then.
    void Say(const std::string& text, float duration) override;
    void HideBubble() override;

private:
    pf::Text* BubbleLabel() const;
};
