#include "levels/fixed_level_button_joint.h"

void FixedLevelButtonJoint::SetUnlocked(bool unlocked) {
    GetElement().Show();
    if (PadlockIconImage) {
        PadlockIconImage->SetTexture(unlocked ? PadlockUnlockedSprite : PadlockLockedSprite);
        // The icon takes the other of the two colours, so it shows on either background.
        PadlockIconImage->color = unlocked ? kLockedBackground : pf::Color::White();
    }
    if (PadlockBackgroundImage)
        PadlockBackgroundImage->color = unlocked ? pf::Color::White() : kLockedBackground;
}

void FixedLevelButtonJoint::Hide() { GetElement().Hide(); }

void FixedLevelButtonJoint::SetColor(pf::Color color) {
    if (SourceImage) SourceImage->color = color;
    if (PadlockSourceHalfImage) PadlockSourceHalfImage->color = color;
}

void FixedLevelButtonJoint::SetColorsSourceDestination(pf::Color sourceColor, pf::Color destinationColor) {
    SetColor(sourceColor);
    if (DestinationImage) DestinationImage->color = destinationColor;
    if (PadlockDestinationHalfImage) PadlockDestinationHalfImage->color = destinationColor;
}
