/*
 * Shows and hides the clue of a multiple-choice question with a picture. ShowQuestion updates the
 * prices, fills in text and picture, fades both panels in and shows the answers last.
 * HideQuestionPanels fades the panels out and schedules the picture's release.
 */
#include "questions/image_abcd_controller.h"

#include "platform/element.h"
#include "questions/question_picture.h"

void ImageABCDController::ShowQuestion(const Question& question) {
    UpdatePrices();
    if (QuestionText) QuestionText->SetText(question.properties.Get(content_keys::kQuestion).Text());
    if (QuestionImage)
        ShowQuestionPicture(*QuestionImage, question.properties.Get(content_keys::kImage).Text());
    if (ImageQuestionPanel) ImageQuestionPanel->Play("fade-in");
    if (QuestionScrollView) QuestionScrollView->Play("fade-in");
    ShowAnswers(question);
}

void ImageABCDController::HideQuestionPanels() {
    if (ImageQuestionPanel) ImageQuestionPanel->Play("fade-out");
    if (QuestionImage) ReleaseQuestionPictureAfter(*this, *QuestionImage);
    if (QuestionScrollView) QuestionScrollView->Play("fade-out");
}
