/*
 * Shows a multiple-choice question with a text clue, fading its panel in before the answers are
 * shown and out when the panels are hidden.
 */
#include "questions/text_abcd_controller.h"

#include "platform/element.h"

void TextABCDController::ShowQuestion(const Question& question) {
    UpdatePrices();
    if (QuestionText) QuestionText->SetText(question.properties.Get(content_keys::kQuestion).Text());
    if (QuestionScrollView) QuestionScrollView->Play("fade-in");
    ShowAnswers(question);
}

void TextABCDController::HideQuestionPanels() {
    if (QuestionScrollView) QuestionScrollView->Play("fade-out");
}
