#pragma once

#include <string>

#include "platform/component.h"

// What the round and its panels ask of the character in the corner: say something for a while, or stop.
// The character itself belongs to the menus; the game code below them finds it through this base.
class CharacterVoice : public pf::Component {
public:
    virtual void Say(const std::string& text, float duration) = 0;
    virtual void HideBubble() = 0;
};
