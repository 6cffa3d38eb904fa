#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/element.h"
#include "platform/sequence.h"

class CategoryChoiceController;

// One category on the category choice, named "Category-<category id>".
class CategoryButton : public pf::Component {
public:
    std::string CategoryId;
    pf::Text* CurrentLevelText = nullptr;  // optional
    CategoryChoiceController* categoryChoiceController = nullptr;

    void Start() override;
    // Shows the player's progress: levels won of a fixed category, else the current level.
    void Refresh();
    void HandleClick();
};

// The category choice's heading and category containers coming in and going out.
class CategoryChoiceAnimationsController : public pf::Component {
public:
    pf::Element* HeadingButtonContainer = nullptr;
    std::vector<pf::Element*> CategoryContainers;  // in order; shown ones take part

    pf::Sequence FromMainMenu();
    pf::Sequence FromMixedLevelChoice() { return FromMainMenu(); }
    pf::Sequence GoToMainMenu();
    pf::Sequence GoToMixedLevelChoice() { return GoToMainMenu(); }
};
