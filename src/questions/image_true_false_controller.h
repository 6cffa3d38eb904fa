/*
 * Declares the true/false question with a picture clue, adding its panels, picture and two buttons
 * to the shared true/false controller.
 */
#pragma once

#include "platform/sequence.h"
#include "questions/true_false_controller.h"

namespace pf {
class Element;
class Text;
}  // namespace pf

class ImageTrueFalseController : public TrueFalseController {
public:
    pf::Text* QuestionText = nullptr;
    pf::Element* QuestionScrollView = nullptr;
    pf::Element* QuestionImage = nullptr;
    pf::Element* ImageQuestionPanel = nullptr;
    // Marking skips a button element that has no TrueFalseButton component.
    pf::Element* TrueButton = nullptr;
    pf::Element* FalseButton = nullptr;

    void FirstFrame() override {}
    void HideAllElements() override;
    void Correct() override;
    void Wrong() override;
    void ShowQuestion(const Question& question) override;
};
