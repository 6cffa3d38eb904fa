#pragma once

namespace pf {
class Element;
}
class GameController;
class GameplayMixedRoundController;
class TopBarController;

// The mixed round's panels, built hidden under `root`: "MixedAnswerResult", "ScorePanel" and
// "MixedNewUnlockedPanel", each carrying its controller, pointed at the two controllers given.
struct MixedResultPanels {
    pf::Element* AnswerResult = nullptr;
    pf::Element* ScorePanel = nullptr;
    pf::Element* NewUnlockedPanel = nullptr;
};
MixedResultPanels BuildMixedResultPanels(pf::Element& root, GameController& game,
                                         GameplayMixedRoundController& round);

// A mixed round has no lives and no fixed number of questions: during one, the top bar shows neither.
void HideFixedRoundMarks(TopBarController& topBar);
