#pragma once

#include "content/content_model.h"
#include "platform/panel.h"

namespace pf {
class Element;
class Slider;
class Text;
}  // namespace pf
class GameController;
class GameplayMixedRoundController;

// The end of a mixed round: the round's points on a bar, and how far the next level is or that it opened.
class MixedRoundScorePanelController : public pf::Panel {
public:
    ::GameController* GameController = nullptr;
    ::GameplayMixedRoundController* GameplayMixedRoundController = nullptr;
    pf::Slider* RoundScoreSlider = nullptr;
    pf::Text* RoundScoreText = nullptr;
    pf::Text* NextLevelText = nullptr;
    pf::Text* NextButtonText = nullptr;
    pf::Element* MenuButton = nullptr;
    const Category* categoryUnlocked = nullptr;

    static constexpr const char* kScoreColor = "#efe76d";
    static constexpr const char* kNoScoreColor = "#EF5350";

    // `nextCategory`: the level this round's points opened, else the nearest one still closed, or none.
    void Setup(int pointsScored, int pointsTotal, const Category* mixedPointsCategory,
               const Category* nextCategory);

    void OnClickNext();
    void OnClickMenu();

protected:
    pf::Sequence EntrySequence() override;
};
