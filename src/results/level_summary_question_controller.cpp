#include "results/level_summary_question_controller.h"

#include "platform/element.h"
#include "platform/scene.h"
#include "results/fixed_round_level_summary_controller.h"
#include "results/results_common.h"
#include "round/game_controller.h"
#include "services/report_button.h"

namespace {

// A row is one line of text: every line break (of any platform's form) becomes one space.
std::string OnOneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += ' ';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

void LevelSummaryQuestionController::Setup(const Question& questionAsked, const Value& playerAnswer,
                                           const Value& correctAnswer, bool isCorrect) {
    question = &questionAsked;
    const std::string colour = isCorrect ? "<color='#29ad00'>" : "<color='#ef5554'>";
    QuestionAnswerText->SetText(OnOneLine(questionAsked.properties.Get(content_keys::kQuestion).Text() +
                                          ": " + colour + playerAnswer.ToDisplayText() + "</color>"));
    CorrectAnswerText->SetText(
        OnOneLine("Correct answer: <color='#29ad00'>" + correctAnswer.ToDisplayText() + "</color>"));
    CorrectAnswerText->GetElement().Hide();
    RevealAnswerButton->SetShown(!isCorrect);
    LearnMorePrice->Hide();
    RevealAnswerPrice->Hide();
    if (Report) Report->Setup(questionAsked, playerAnswer.ToDisplayText());
    if (RightMark) RightMark->SetShown(isCorrect);
    if (WrongMark) WrongMark->SetShown(!isCorrect);
}

void LevelSummaryQuestionController::OnClickLearnMore() {
    if (levelSummaryController) levelSummaryController->LogClickedLearnMore();
    if (!question) return;
    if (auto* game = GetScene().Find<GameController>())
        game->ShowLearnMorePopup(*question, Report ? Report->markedAnswer : std::string());
}

void LevelSummaryQuestionController::OnClickRevealAnswer() {
    results::PlaySound("menu-click");
    if (levelSummaryController) levelSummaryController->LogClickedRevealAnswer();
    CorrectAnswerText->GetElement().Show();
    RevealAnswerButton->Hide();
}

void LevelSummaryQuestionController::ShowNoCurrencyPopup(const std::string& name) {
    results::ShowNoCurrencyPopup(
        GetScene(), name == "CREDITS" ? PopupPrefab::NotEnoughCoins : PopupPrefab::NotEnoughDiamonds,
        shopController);
}
