#pragma once

#include "content/value.h"
#include "platform/component.h"

namespace pf {
class Element;
}
class GameController;

// Base of every question-type controller: forwards the player's answer to the round and plays the shared
// answer sounds. Each concrete kind adds ShowQuestion(const Question&).
class Controller : public pf::Component {
public:
    pf::Element* SkipButton = nullptr;
    GameController* gameController = nullptr;

    virtual void SetPlayerAnswer(Value answer);
    virtual void Correct();
    virtual void Wrong();
    virtual void HideAllElements() {}
    virtual void UpdatePrices() {}
    virtual void Skip();

    void SetGameController(GameController* gc) { gameController = gc; }
};
