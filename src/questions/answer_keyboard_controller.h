#pragma once

#include <string>
#include <vector>

#include "common/pair.h"
#include "content/content_model.h"
#include "platform/component.h"
#include "platform/sequence.h"

namespace pf {
class Element;
}
class SimpleObjectPool;
class GuessController;
class KeyboardAnswerButton;
class KeyboardAvailableButton;

// The letter keyboard of a guess question: answer slots laid out line by line, the answer's letters shuffled
// with filler letters on the keys, letters moved between them, the answer checked once every slot is
// filled; and the two hints and the skip behind popups.
class AnswerKeyboardController : public pf::Component {
public:
    SimpleObjectPool* answerButtonObjectPool = nullptr;
    SimpleObjectPool* availableButtonObjectPool = nullptr;
    pf::Element* answerButtonParent = nullptr;
    pf::Element* availableButtonParent = nullptr;
    GuessController* guessController = nullptr;
    std::vector<pf::Element*> allAnswerButtonObjects;
    std::vector<pf::Element*> answerButtonObjects;
    std::vector<pf::Element*> availableButtonObjects;
    const Question* question = nullptr;

    static constexpr const char* kFillerAlphabet = "QWERTYUIOPASDFGHJKLZXCVBNM";
    static constexpr float kSlotGap = 10;
    static constexpr float kLineHeight = 70;
    // A finger's width and height (44 dp on the smallest phone): the slots' invisible hit areas reach it
    // where the answer's rows leave room.
    static constexpr float kFingerSize = 88;
    static constexpr double kCorrectStep = 0.05;
    static constexpr int kLettersRemovedPerHint = 3;

    void Setup(const Question& q);
    void FillNextAnswerButton(KeyboardAvailableButton* button);
    void CheckAnswer();
    pf::Sequence Correct();
    void Wrong();
    void ResetKeyboard();
    void HideAllElements();
    void SetGuessController(GuessController* gc) { guessController = gc; }

    // Hint and skip (the popups and what they lead to).
    void OnClickHint();
    void OnClickSkip();
    void OnClickHintRemoveUseless();
    void OnClickHintFillIn();

    // The keyboard letters for an answer: its letters without blanks and line breaks, filled up with random
    // letters to 16, 24 or 32, in a random order.
    static std::string GetShuffledString(const std::string& input);
    // Slot and font size for the answer's lines: the last line of 10 or more characters decides.
    struct SlotSizes {
        int slotSize = 60;
        int fontSize = 40;
    };
    static SlotSizes ChooseSlotSizes(const std::vector<std::string>& lines);
    // How many slots the fill-in hint fills for an answer of `letters` letters (a quarter, half to even,
    // at least one).
    static int FillInCount(int letters);
    // "correctAnswer" upper-cased; and without blanks and line breaks.
    std::string UpperAnswer() const;
    std::string AnswerLetters() const;

    bool IsAnswerComplete() const;
    // The slot holding the letter placed last that the player may still take back (Backspace), or nullptr.
    pf::Element* LastPlacedSlot() const;

private:
    void SetupAnswerButtons(const Question& q);
    void ClearAnswerButtons();
    void SetupAvailableButtons(const Question& q);
    void ClearAvailableButtons();

    void ShowUseHintPopup();
    void ShowSkipPopup();
    std::vector<Pair<pf::Element*, std::string>> GetButtonsToRemove();
    void RemoveSomeUselessLetters(std::vector<Pair<pf::Element*, std::string>> buttonsToRemove);
    void FillInSomeLetters();
    KeyboardAvailableButton* GetAvailableButtonForChar(char character);
    KeyboardAnswerButton* GetWrongAnswerButtonForChar(char answerLetter, const std::string& answerString);
    bool IsAnswerButtonEmpty(const KeyboardAnswerButton& button) const;
    bool IsAnswerButtonWrong(const KeyboardAnswerButton& button, const std::string& answerString) const;
    int SlotIndex(const KeyboardAnswerButton& button) const;

    std::vector<pf::Element*> placedOrder_;  // slots in the order the player filled them
};
