#pragma once

#include "platform/component.h"
#include "platform/element.h"

// A mute button for the whole application: switches the global output volume.
class SoundButton : public pf::Component {
public:
    pf::Element* soundsOnSprite = nullptr;
    pf::Element* soundsOffSprite = nullptr;

    void Start() override;
    void OnClick();
};
