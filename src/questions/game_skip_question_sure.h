#pragma once

#include "platform/component.h"

class AnswerKeyboardController;

// Content of the keyboard's skip popup: confirm or cancel.
class Game_SkipQuestionSure : public pf::Component {
public:
    AnswerKeyboardController* answerKeyboardController = nullptr;

    void SetAnswerKeyboardController(AnswerKeyboardController* keyboard) {
        answerKeyboardController = keyboard;
    }
    void OnClickYes();
    void OnClickCancel();
};
