#pragma once

#include "content/value.h"
#include "platform/panel.h"

namespace pf {
class Element;
}
class GameController;
struct Question;

// Base of every question-type controller: forwards the player's answer to the round and plays the shared
// answer sounds. The screen registers each concrete kind in the round's stage table.
class Controller : public pf::Panel {
public:
    // A stage is entered when it shows a question and left when it hides; its timed work runs in its scope.
    pf::Sequence EntrySequence() override { co_return; }

    pf::Element* SkipButton = nullptr;
    GameController* gameController = nullptr;

    virtual void ShowQuestion(const Question& question) = 0;
    virtual void SetPlayerAnswer(Value answer);
    virtual void Correct();
    virtual void Wrong();
    virtual void HideAllElements() {}
    virtual void UpdatePrices() {}
    virtual void Skip();

    void SetGameController(GameController* gc) { gameController = gc; }
};
