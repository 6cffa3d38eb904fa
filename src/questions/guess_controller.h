#pragma once

#include "content/content_model.h"
#include "platform/sequence.h"
#include "round/controller.h"

namespace pf {
class Element;
class Text;
}  // namespace pf
class AnswerKeyboardController;

// The letter-keyboard question, shared by the text and the picture clue.
class GuessController : public Controller {
public:
    AnswerKeyboardController* keyboardController = nullptr;

    void Start() override { FirstFrame(); }
    // Registers this controller as the keyboard's receiver.
    virtual void FirstFrame();
    void HideAllElements() override;

    void LogUsedHint();
};

// What the two variants share beyond the base: the clue panel, the hint button and its shake timer.
class GuessQuestionController : public GuessController {
public:
    pf::Text* QuestionText = nullptr;
    pf::Element* QuestionScrollView = nullptr;  // "fade-in", "fade-out"
    pf::Element* HintButton = nullptr;          // "enlarge", "shrink", "rotate-shake"
    int answerTrials = 1;
    const Question* previousQuestion = nullptr;
    float timeToHintMovement = 1000;

    static constexpr float kHintFirstShake = 20;
    static constexpr float kHintShakeEvery = 10;
    static constexpr float kHintOff = 1000;
    static constexpr double kCorrectPause = 0.4;
    static constexpr double kWrongPause = 0.6;

    void Update(float dt) override;
    void HideAllElements() override;
    void Correct() override;
    void Wrong() override;
    void HintClicked() { timeToHintMovement = kHintFirstShake; }

protected:
    // Steps after the clue is on screen: keyboard set up, buttons shown, trial count and shake timer.
    void FinishShowQuestion(const Question& question);
    virtual void FadeInPanels() = 0;
    virtual void FadeOutPanels() = 0;

private:
    pf::Sequence GameControllerAnswer(bool correct);
};

class TextGuessController : public GuessQuestionController {
public:
    void ShowQuestion(const Question& question) override;

protected:
    void FadeInPanels() override;
    void FadeOutPanels() override;
};

class ImageGuessController : public GuessQuestionController {
public:
    pf::Element* QuestionImage = nullptr;
    pf::Element* ImageQuestionPanel = nullptr;  // "fade-in", "fade-out"

    void ShowQuestion(const Question& question) override;

protected:
    void FadeInPanels() override;
    void FadeOutPanels() override;
};
