#pragma once

#include "platform/element.h"

class PopupInterfaceController;

// Builds the popup layer as the last child of `parent` (so it draws above everything built before it):
// the full-screen overlay, the window with its content container, built-in label and action button, and
// the static content templates NotEnoughDiamonds, NotEnoughCoins, LevelLockedPopupPrefab, LearnMore,
// ItemsReceived and AdNotAvailable. Other templates are added by the screens that own them:
//   popup.contentTemplates[PopupPrefab::UseGuessHint] = ...;
PopupInterfaceController& BuildPopupLayer(pf::Element& parent);
