#pragma once

#include <string>

#include "platform/component.h"
#include "platform/geometry.h"

namespace pf {
class Text;
class Image;
}  // namespace pf
class ABCDController;

// One multiple-choice answer button.
class TextAnswerButton : public pf::Component {
public:
    pf::Text* ButtonText = nullptr;    // wired by the template that builds the button
    pf::Image* ButtonImage = nullptr;  // its colour is the button's colour
    // A check and a cross beside the caption, so that right and wrong are not told by colour alone.
    pf::Element* RightMark = nullptr;
    pf::Element* WrongMark = nullptr;

    void Setup(const std::string& answer);
    void SetCorrect(bool correct) { isCorrect = correct; }
    bool IsCorrect() const { return isCorrect; }
    void SetABCDController(ABCDController* controller) { abcdController = controller; }
    void SetColor(pf::Color color);
    void HandleClick();
    void MarkAsWrong();
    // Shows the check (right) or the cross, hides the other.
    void ShowMark(bool right);
    void HideMarks();

private:
    bool isCorrect = false;
    ABCDController* abcdController = nullptr;
};
