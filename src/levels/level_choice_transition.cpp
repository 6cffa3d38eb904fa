#include "levels/level_choice_transition.h"

#include "platform/element.h"

pf::Sequence LevelChoiceTransition::FromCategoryChoice(std::vector<pf::Element*> levelButtons) {
    if (HeadingButtonContainer) HeadingButtonContainer->Play("hb-show");
    for (pf::Element* button : levelButtons)
        if (button) button->Play("level-button-hidden");
    for (pf::Element* button : levelButtons) {
        co_await pf::Wait(kButtonStep);
        if (button) button->Play("level-button-show");
    }
    co_await pf::Wait(kEntryTail);
}

pf::Sequence LevelChoiceTransition::GoToCategoryChoice(std::vector<pf::Element*> levelButtons) {
    for (auto it = levelButtons.rbegin(); it != levelButtons.rend(); ++it) {
        if (*it) (*it)->Play("level-button-hide");
        co_await pf::Wait(kButtonStep);
    }
    if (HeadingButtonContainer) HeadingButtonContainer->Play("hb-hide");
    co_await pf::Wait(kExitTail);
}

pf::Sequence LevelChoiceTransition::GoToGame(std::vector<pf::Element*> levelButtons) {
    if (LogoImage) LogoImage->Play("shrink");
    co_await GoToCategoryChoice(std::move(levelButtons));
}
