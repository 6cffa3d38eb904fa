/*
 * Implements the true/false buttons and the helpers that prepare, show and hide a pair of them.
 * Marking clears the old state and flags the right button, and growing in is scheduled after that.
 * A tap shows the mark, passes on the answer and reports the verdict; the pressed flag it leaves
 * decides how the button is hidden.
 */
#include "questions/true_false_button.h"

#include "platform/element.h"
#include "questions/true_false_controller.h"

void TrueFalseButton::ShowMark(bool right) {
    if (RightMark) RightMark->SetShown(right);
    if (WrongMark) WrongMark->SetShown(!right);
}

void TrueFalseButton::Reset() {
    pressed = false;
    if (RightMark) RightMark->Hide();
    if (WrongMark) WrongMark->Hide();
}

void TrueFalseButton::HandleClick() {
    if (!trueFalseController) return;
    // Set before the verdict call, so a hide triggered by it already knows which button was
    // tapped.
    pressed = true;
    ShowMark(isCorrect);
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
        button->Reset();
        // A play still pending from the last question would otherwise run over the new state.
        e->CancelDelayedPlays();
        e->Play("not-visible");
    }
    // With truth false, both flags are cleared above and only falseButton is set to correct.
    pf::Element* right = truth ? trueButton : falseButton;
    if (right)
        if (auto* button = right->GetComponent<TrueFalseButton>()) button->SetCorrect(true);
}

void GrowInTrueFalseButtons(pf::Element* trueButton, pf::Element* falseButton) {
    if (trueButton) trueButton->PlayAfter(0.2, "enlarge");
    if (falseButton) falseButton->PlayAfter(0.3, "enlarge");
}

void HideTrueFalseButtons(pf::Element* trueButton, pf::Element* falseButton) {
    for (pf::Element* e : {trueButton, falseButton}) {
        if (!e) continue;
        e->CancelDelayedPlays();
        auto* button = e->GetComponent<TrueFalseButton>();
        // The tapped button stays for kMarkShownFor so its mark can be seen; the other one shrinks
        // at once.
        if (button && button->pressed)
            e->PlayAfter(TrueFalseButton::kMarkShownFor, "shrink");
        else
            e->Play("shrink");
    }
}
