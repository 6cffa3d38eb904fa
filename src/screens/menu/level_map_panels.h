#pragma once

namespace pf {
class Element;
}
class FixedLevelChoiceController;
class ImageLevelChoiceController;
class PopupInterfaceController;

// The fixed level map ("FixedLevelChoice"): heading, back and pictures buttons, the three difficulty
// columns in a scroll view, the level button pool. Hidden until entered.
FixedLevelChoiceController& BuildFixedLevelChoice(pf::Element& parent);
// The picture questions of a level ("ImageLevelChoice"). Hidden until entered.
ImageLevelChoiceController& BuildImageLevelChoice(pf::Element& parent);
// The joint popup and the large picture with its question.
void AddLevelPopups(PopupInterfaceController& popup);
