/*
 * Declares the true/false question with a text clue, adding the clue panel and the two buttons to
 * the shared true/false controller.
 */
#pragma once

#include "platform/sequence.h"
#include "questions/true_false_controller.h"

namespace pf {
class Element;
class Text;
}  // namespace pf

class TextTrueFalseController : public TrueFalseController {
public:
    pf::Element* CategoryImage = nullptr;
    pf::Text* QuestionText = nullptr;
    pf::Element* QuestionScrollView = nullptr;  // "fade-in", "fade-out"
    pf::Element* TrueButton = nullptr;          // "not-visible", "enlarge", "shrink"
    pf::Element* FalseButton = nullptr;

    // Left empty because ShowQuestion sets up the clue and the buttons each time.
    void FirstFrame() override {}
    void HideAllElements() override;
    void Correct() override;
    void Wrong() override;
    void ShowQuestion(const Question& question) override;
};
