#pragma once

#include "platform/component.h"
#include "platform/element.h"

// Content of the items-received popup: the credits and diamonds a reward brought.
class General_ItemsReceived : public pf::Component {
public:
    pf::Element* CreditsPanel = nullptr;
    pf::Text* CreditsAmountText = nullptr;
    pf::Element* DiamondsPanel = nullptr;
    pf::Text* DiamondsAmountText = nullptr;

    // Plays "popup-items-received"; a panel shows "x N" for an amount above 0 and is hidden otherwise.
    void Setup(int creditsAmount, int diamondsAmount);
};
