/*
 * Adds a text clue and its panel to the shared multiple-choice controller, which handles the
 * answers.
 */
#pragma once

#include "questions/abcd_controller.h"

class TextABCDController : public ABCDController {
public:
    pf::Text* QuestionText = nullptr;
    pf::Element* QuestionScrollView = nullptr;  // "fade-in", "fade-out"

    void FirstFrame() override {}
    void ShowQuestion(const Question& question) override;

protected:
    void HideQuestionPanels() override;
};
