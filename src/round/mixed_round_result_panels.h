#pragma once

struct Category;

// The panels a mixed round shows, implemented by the screen that has them (the round stands below the result
// panels and never includes them).
class MixedRoundResultPanels {
public:
    enum class Verdict { CORRECT, WRONG, TRY_AGAIN };

    virtual ~MixedRoundResultPanels() = default;
    // Sets up the answer-result panel for the verdict (`points` of a right answer) without showing it.
    virtual void SetupAnswerResult(Verdict verdict, int points, int currentQuestion, int allQuestions) = 0;
    virtual void EnterAnswerResult() = 0;
    virtual void LeaveAnswerResult() = 0;
    virtual void ShowScore(int pointsScored, int pointsTotal, const Category* mixedPointsCategory,
                           const Category* nextCategory) = 0;
    virtual void ShowNewUnlocked(const Category& nextCategory) = 0;
};
