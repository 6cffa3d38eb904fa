#pragma once

#include <string>

#include "platform/component.h"

namespace pf {
class Text;
}
class KeyboardAvailableButton;

// One answer slot of the letter keyboard ("reset", "transparent", "mark-correct", "mark-wrong",
// "go-transparent"). Its element carries the pf::Button whose interactable flag locks the slot.
class KeyboardAnswerButton : public pf::Component {
public:
    pf::Text* buttonText = nullptr;
    KeyboardAvailableButton* availableButton = nullptr;
    bool fillable = true;

    void OnClick();
    void DetachAvailableButton();
    void SetAvailableButton(KeyboardAvailableButton* button);
    void SetCorrectAvailableButton(KeyboardAvailableButton* button);
    KeyboardAvailableButton* GetAvailableButton() const { return availableButton; }
    void ResetButton();
    void MarkAsCorrect();
    void MarkAsWrong();
    void SetFontSize(int size);
    void SetFillable(bool value) { fillable = value; }
    bool IsFillable() const { return fillable; }

    void SetText(const std::string& text);
    const std::string& GetText() const;
    void SetInteractable(bool on);
    bool IsInteractable() const;
};
