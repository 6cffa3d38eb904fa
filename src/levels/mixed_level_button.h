#pragma once

#include "content/content_model.h"
#include "platform/component.h"

namespace pf {
class Element;
class Image;
class Text;
}  // namespace pf
class MixedLevelChoiceController;

// One pooled level button of the mixed level choice: the level's name, whether it is open or how many
// points it still needs, shifted left or right for the zigzag.
class MixedLevelButton : public pf::Component {
public:
    pf::Element* button = nullptr;  // the body, shifted by +-130; named "Level-<id>"
    pf::Text* nameText = nullptr;
    pf::Text* unlockedText = nullptr;
    pf::Image* buttonImage = nullptr;
    const Category* category = nullptr;
    MixedLevelChoiceController* levelChoiceController = nullptr;
    bool unlocked = false;

    static constexpr float kShift = 130;
    static constexpr float kLockedOpacity = 0.5f;

    void Setup(const Category& category, const Category& parentCategory, int categoryPoints, bool leftPos);
    void HandleClick();
};
