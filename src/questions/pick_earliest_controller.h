#pragma once

#include "platform/scope.h"
#include "questions/true_false_controller.h"

namespace pf {
class Element;
class Text;
}  // namespace pf

// Two events on two buttons; the player taps the one that happened first. The verdict goes to the round
// at once.
class PickEarliestController : public TrueFalseController {
public:
    pf::Element* CategoryImage = nullptr;
    pf::Element* QuestionCircle = nullptr;  // "enlarge"
    pf::Element* Button1 = nullptr;         // "not-visible", "enlarge-horizontal"
    pf::Text* Button1Text = nullptr;
    pf::Element* Button2 = nullptr;
    pf::Text* Button2Text = nullptr;

    void FirstFrame() override {}
    void Correct() override;
    // Under the answer panel the buttons leave the screen; the next showing grows them in again.
    void HideAllElements() override;
    void Wrong() override;
    void ShowQuestion(const Question& question) override;

    static constexpr double kButtonsDelay = 0.2;

private:
    pf::Sequence SetupButtons();
    // The buttons' grow-in of the question shown now; a new question stops the last one's.
    pf::Scope buttonsScope_{*this};
};
