#pragma once

#include "platform/component.h"
#include "platform/element.h"
#include "platform/texture.h"

// One joint of a level button: two halves in the colours of the difficulties it links and a padlock badge,
// open when the level on the far side is completed.
class FixedLevelButtonJoint : public pf::Component {
public:
    pf::Image* SourceImage = nullptr;
    pf::Image* DestinationImage = nullptr;
    pf::Image* PadlockSourceHalfImage = nullptr;
    pf::Image* PadlockDestinationHalfImage = nullptr;
    pf::Image* PadlockBackgroundImage = nullptr;
    pf::Image* PadlockIconImage = nullptr;
    pf::TexturePtr PadlockLockedSprite;
    pf::TexturePtr PadlockUnlockedSprite;

    static constexpr pf::Color kLockedBackground{0.24f, 0.24f, 0.24f, 1};

    void SetUnlocked(bool unlocked);
    void Hide();
    void SetColor(pf::Color color);
    void SetColorsSourceDestination(pf::Color sourceColor, pf::Color destinationColor);
};
