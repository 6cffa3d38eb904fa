#include "questions/true_false_button.h"

#include "platform/element.h"
#include "questions/true_false_controller.h"

void TrueFalseButton::HandleClick() {
    if (!trueFalseController) return;
    trueFalseController->SetPlayerAnswer(answer);
    if (isCorrect)
        trueFalseController->Correct();
    else
        trueFalseController->Wrong();
}

void MarkTrueFalseButtons(pf::Element* trueButton, pf::Element* falseButton, bool truth, bool setValues) {
    for (pf::Element* e : {trueButton, falseButton}) {
        if (!e) continue;
        auto* button = e->GetComponent<TrueFalseButton>();
        if (!button) continue;
        if (setValues) button->SetAnswer(e == trueButton);
        button->SetCorrect(false);
        e->Play("not-visible");
    }
    pf::Element* right = truth ? trueButton : falseButton;
    if (right)
        if (auto* button = right->GetComponent<TrueFalseButton>()) button->SetCorrect(true);
}
