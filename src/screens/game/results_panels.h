#pragma once

namespace pf {
class Element;
class Scene;
}  // namespace pf

// The result panels of the game screen, built hidden under `root` (full-screen children named
// "AnswerResult", "LevelResult", "LevelSummary" and "NewUnlockedPanel", each carrying its controller).
struct ResultPanels {
    pf::Element* AnswerResult = nullptr;
    pf::Element* LevelResult = nullptr;
    pf::Element* LevelSummary = nullptr;
    pf::Element* NewUnlockedPanel = nullptr;
};
ResultPanels BuildResultPanels(pf::Scene& scene, pf::Element& root);

// Points the panels at the screen's GameController, GameplayFixedRoundController and ShopController (found
// on the scene). Call once every part of the screen is built.
void WireResultPanels(pf::Scene& scene, const ResultPanels& panels);
