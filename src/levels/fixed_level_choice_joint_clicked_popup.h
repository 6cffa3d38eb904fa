#pragma once

#include <string>

#include "platform/component.h"

struct Category;
namespace pf {
class Text;
}

// Content of the joint popup: which level must be won to open which, or which opens which.
class FixedLevelChoice_JointClickedPopup : public pf::Component {
public:
    pf::Text* PopupText = nullptr;

    void Setup(bool isUnlocked, const Category& category, const Category& unlockedBy);

    // The text Setup shows.
    static std::string Text(bool isUnlocked, const Category& category, const Category& unlockedBy);
};
