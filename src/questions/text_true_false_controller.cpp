#include "questions/text_true_false_controller.h"

#include "platform/element.h"
#include "questions/true_false_button.h"
#include "round/game_controller.h"

void TextTrueFalseController::ShowQuestion(const Question& question) {
    if (QuestionText) QuestionText->SetText(question.properties.Get(content_keys::kQuestion).Text());
    if (QuestionScrollView) QuestionScrollView->Play("fade-in");
    MarkTrueFalseButtons(TrueButton, FalseButton,
                         question.answer.properties.Get(content_keys::kCorrectAnswer).Bool(), true);
    if (setupButtons_) StopSequence(setupButtons_);
    setupButtons_ = StartSequence(SetupButtons());
}

pf::Sequence TextTrueFalseController::SetupButtons() {
    co_await pf::Wait(0.2);
    if (TrueButton) TrueButton->Play("enlarge");
    co_await pf::Wait(0.1);
    if (FalseButton) FalseButton->Play("enlarge");
}

void TextTrueFalseController::Correct() {
    TrueFalseController::Correct();
    if (gameController) gameController->Correct();
}

void TextTrueFalseController::Wrong() {
    TrueFalseController::Wrong();
    if (gameController) gameController->Wrong({});
}

void TextTrueFalseController::HideAllElements() {
    if (setupButtons_) StopSequence(setupButtons_);
    setupButtons_ = 0;
    if (TrueButton) TrueButton->Play("shrink");
    if (FalseButton) FalseButton->Play("shrink");
    if (QuestionScrollView) QuestionScrollView->Play("fade-out");
}
