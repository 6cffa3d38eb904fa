#pragma once

#include <string>

#include "platform/component.h"
#include "platform/sequence.h"

namespace pf {
class Text;
}
class AnswerKeyboardController;

// One letter key of the keyboard ("not-visible", "enlarge", "shrink"). Interactable while the letter is on
// the keyboard; not while it sits in a slot or was removed by a hint.
class KeyboardAvailableButton : public pf::Component {
public:
    pf::Text* buttonText = nullptr;
    AnswerKeyboardController* answerKeyboard = nullptr;

    void Setup(const std::string& letter);
    void OnClick();
    void HideButton();
    void SetAnswerKeyboard(AnswerKeyboardController* keyboard) { answerKeyboard = keyboard; }
    void ResetButton(float delay);
    void InvisibleButton();

    const std::string& GetLetter() const;
    bool IsInteractable() const;
    void SetInteractable(bool on);

private:
    pf::Sequence ResetWithDelay(float delay);
    pf::SequenceId resetSequence_ = 0;
};
