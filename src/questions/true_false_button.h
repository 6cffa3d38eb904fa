#pragma once

#include "platform/component.h"

namespace pf {
class Element;
}
class TrueFalseController;

// One of the two buttons of a true-or-false question (also used by pick earliest).
class TrueFalseButton : public pf::Component {
public:
    bool answer = false;     // the value this button stands for
    bool isCorrect = false;  // whether tapping it is right for the current question
    TrueFalseController* trueFalseController = nullptr;
    // The check and the cross shown on the tapped button (hidden children, wired by the template).
    pf::Element* RightMark = nullptr;
    pf::Element* WrongMark = nullptr;
    bool pressed = false;

    // How long the tapped button stays, showing its mark, after the verdict.
    static constexpr double kMarkShownFor = 0.45;

    void SetAnswer(bool value) { answer = value; }
    void SetCorrect(bool correct) { isCorrect = correct; }
    void SetTextTFController(TrueFalseController* controller) { trueFalseController = controller; }
    void HandleClick();
    void ShowMark(bool right);
    void Reset();
};

// Marks the two buttons for a statement of the given truth and hides them at once; with `setValues` also
// writes the values they stand for (true, false).
void MarkTrueFalseButtons(pf::Element* trueButton, pf::Element* falseButton, bool truth, bool setValues);
// Both buttons grow in, one after the other; hiding the stage first cancels it.
void GrowInTrueFalseButtons(pf::Element* trueButton, pf::Element* falseButton);
// The untapped button shrinks now; the tapped one shows its check or cross a moment longer.
void HideTrueFalseButtons(pf::Element* trueButton, pf::Element* falseButton);
