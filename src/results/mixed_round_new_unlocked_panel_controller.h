#pragma once

#include "content/content_model.h"
#include "platform/panel.h"

namespace pf {
class Text;
}
class GameController;
class GameplayMixedRoundController;

// The celebration after a mixed round whose points opened the next level: names it and leads to the menu.
class MixedRoundNewUnlockedPanelController : public pf::Panel {
public:
    ::GameController* GameController = nullptr;
    ::GameplayMixedRoundController* GameplayMixedRoundController = nullptr;
    pf::Text* LevelNameText = nullptr;

    void Setup(const Category& nextCategory);
    void OnClickMenu();

protected:
    pf::Sequence EntrySequence() override;
};
