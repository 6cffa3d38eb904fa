#pragma once

#include <vector>

#include "content/content_model.h"
#include "platform/geometry.h"
#include "platform/sequence.h"
#include "round/controller.h"

namespace pf {
class Element;
class Text;
}  // namespace pf
class SimpleObjectPool;
class TextAnswerButton;

// Multiple choice, shared by the text and the picture variant: answer buttons from a pool, a free hint
// that removes up to two wrong answers, and a skip that counts as a wrong answer.
class ABCDController : public Controller {
public:
    enum class HintStatus { USED, USED_LAST, UNKNOWN };

    SimpleObjectPool* answerButtonObjectPool = nullptr;
    pf::Element* answerButtonParent = nullptr;
    pf::Element* HintButton = nullptr;
    pf::Text* HintButtonPriceText = nullptr;
    pf::Element* HintButtonPriceIcon = nullptr;
    std::vector<pf::Element*> answerButtonObjects;
    TextAnswerButton* correctButton = nullptr;
    std::vector<pf::Element*> hiddenButtons;
    bool showCorrectAnswer = false;

    // Deep indigo rather than the maroon that looked disabled: red stays for a wrong answer alone.
    static constexpr const char* kButtonColor = "#2e2470";
    static constexpr const char* kRightColor = "#42b51f";
    static constexpr const char* kWrongColor = "#ef5554";
    static constexpr const char* kBlinkOnColor = "#0d7127";
    static constexpr const char* kBlinkOffColor = "#004548";
    static constexpr int kMaxRemovals = 2;

    // The first-frame step; the two variants replace it with one that keeps the configured value.
    void Start() override { FirstFrame(); }
    virtual void FirstFrame() { showCorrectAnswer = false; }

    void Correct() override;
    void Wrong() override;
    void HideAllElements() override;
    void UpdatePrices() override;
    void Skip() override;

    HintStatus UseHint();
    void OnClickHint();

protected:
    void ShowAnswers(const Question& question);
    void ClearAnswerButtons();
    // Hides the question panels, after the shared buttons.
    virtual void HideQuestionPanels() = 0;

private:
    void ShowContextButtons();
    pf::Sequence GameControllerAnswer(bool correct);
};

// Parses one of the colour constants above.
pf::Color AnswerColor(const char* hex);
