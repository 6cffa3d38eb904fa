#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/sequence.h"

namespace pf {
class Element;
}

// The entry and exit of a level-choice panel: the heading comes in and the level buttons show one by one;
// on leaving they hide one by one from the last, then the heading goes (and, towards the game, the logo
// shrinks first). Each operation returns a sequence for the caller to run and, if it likes, wait for.
class LevelChoiceTransition : public pf::Component {
public:
    pf::Element* LogoImage = nullptr;               // "shrink"
    pf::Element* HeadingButtonContainer = nullptr;  // "hb-show", "hb-hide"

    static constexpr double kButtonStep = 0.1;
    static constexpr double kEntryTail = 0.5;
    static constexpr double kExitTail = 0.7;

    // Buttons in panel order, first level first; each has "level-button-hidden", "level-button-show" and
    // "level-button-hide".
    pf::Sequence FromCategoryChoice(std::vector<pf::Element*> levelButtons);
    pf::Sequence GoToCategoryChoice(std::vector<pf::Element*> levelButtons);
    pf::Sequence GoToGame(std::vector<pf::Element*> levelButtons);
};

// Used by the mixed level choice.
class MixedLevelChoiceAnimationsController : public LevelChoiceTransition {};
// The same sequences for the fixed level map, which keeps a reference but runs none of them.
class FixedLevelChoiceAnimationsController : public LevelChoiceTransition {};
