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

    void SetAnswer(bool value) { answer = value; }
    void SetCorrect(bool correct) { isCorrect = correct; }
    void SetTextTFController(TrueFalseController* controller) { trueFalseController = controller; }
    void HandleClick();
};

// Marks the two buttons for a statement of the given truth and hides them at once; with `setValues` also
// writes the values they stand for (true, false).
void MarkTrueFalseButtons(pf::Element* trueButton, pf::Element* falseButton, bool truth, bool setValues);
