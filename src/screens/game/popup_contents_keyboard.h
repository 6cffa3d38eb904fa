#pragma once

namespace pf {
class Element;
}

// Templates of the popup contents of the letter keyboard (PopupPrefab::UseGuessHint and
// PopupPrefab::SkipQuestionSure): each builds a fresh, wired content subtree under `parent` and returns
// its root, which carries Game_UseGuessHintController / Game_SkipQuestionSure.
pf::Element& BuildUseGuessHintContent(pf::Element& parent);
pf::Element& BuildSkipQuestionSureContent(pf::Element& parent);
