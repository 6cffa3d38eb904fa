#include "levels/mixed_level_button.h"

#include <string>

#include "levels/mixed_level_choice_controller.h"
#include "platform/element.h"
#include "platform/image.h"
#include "platform/text.h"
#include "platform/texture.h"
#include "ui/colors.h"
#include "ui/sound_manager.h"

void MixedLevelButton::Setup(const Category& level, const Category& parentCategory, int categoryPoints,
                             bool leftPos) {
    category = &level;
    if (nameText) nameText->SetText(level.name);
    if (button) button->SetName("Level-" + level.id);
    const int64_t missing = static_cast<int64_t>(level.categoryPointsNeeded) - categoryPoints;
    unlocked = missing <= 0;
    const float opacity = unlocked ? 1.f : kLockedOpacity;
    if (unlockedText)
        unlockedText->SetText(unlocked ? "unlocked" : std::to_string(missing) + " points\nto unlock");
    pf::TexturePtr picture =
        pf::LoadResource(unlocked ? "category-images/level-unlocked" : "category-images/level-locked");
    if (nameText) nameText->color = Colors::HexToColor(parentCategory.categoryColor);

    pf::Walk(GetElement(), [&](pf::Element& e) {
        if (pf::Image* image = e.GetImage(); image && image != buttonImage)
            image->color = pf::Color{1, 1, 1, opacity};
        return true;
    });
    if (buttonImage) {
        buttonImage->SetTexture(picture);
        buttonImage->color = pf::Color{1, 1, 1, opacity};
    }
    // Only the pictures fade: the padlock and "points to unlock" already say closed, and faded text
    // would not read.
    if (button) button->anchoredPosition = {leftPos ? -kShift : kShift, 0};
}

void MixedLevelButton::HandleClick() {
    if (!category) return;
    if (!unlocked) {
        SoundManager::PlaySound("menu-locked");
        return;
    }
    if (levelChoiceController) levelChoiceController->OnClickLevel(*category);
}
