#pragma once

#include "platform/component.h"
#include "platform/element.h"
#include "platform/sequence.h"

// The main menu's buttons growing in and out, container by container.
class MainMenuAnimationsController : public pf::Component {
public:
    pf::Element* PlayContainer = nullptr;
    pf::Element* RateMoreContainer = nullptr;
    pf::Element* ShopButtonContainer = nullptr;

    pf::Sequence ShowButtons();
    pf::Sequence HideButtons();
};

// The menu screen's background, which drifts aside as the player goes deeper into the menus.
class BackgroundController : public pf::Component {
public:
    pf::Element* BackgroundImage = nullptr;
    pf::Element* BackgroundStatueImage = nullptr;

    void MoveLeft();
    void MoveRight();
};
