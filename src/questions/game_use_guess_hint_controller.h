/*
 * Declares the hint popup's wired widgets and its links to the popup and the keyboard, which are
 * handed in through setters; every pointer starts null and is checked before use.
 */
#pragma once

#include "platform/component.h"

namespace pf {
class Element;
class Text;
}  // namespace pf
class PopupInterfaceController;
class AnswerKeyboardController;

// Content of the keyboard's hint popup: two free hints.
class Game_UseGuessHintController : public pf::Component {
public:
    pf::Text* RemoveUselessPriceText = nullptr;
    pf::Element* RemoveUselessPriceIcon = nullptr;
    pf::Text* FillInPriceText = nullptr;
    pf::Element* FillInPriceIcon = nullptr;
    // Read only to tell whether the popup is still open; the controller never closes it.
    PopupInterfaceController* popupController = nullptr;
    AnswerKeyboardController* answerKeyboardController = nullptr;

    void Setup();
    void SetAnswerKeyboardController(AnswerKeyboardController* keyboard) {
        answerKeyboardController = keyboard;
    }
    void SetPopupInterfaceController(PopupInterfaceController* popup) { popupController = popup; }
    void OnClickHintRemoveUseless();
    void OnClickHintFillIn();

private:
    bool Closing() const;
};
