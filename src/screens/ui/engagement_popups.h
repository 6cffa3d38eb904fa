#pragma once

class PopupInterfaceController;
class RatePopupController;

// The rating prompt's three popup kinds and the feedback popup, added to a screen's popup layer, and the
// screen's RatePopupController on the popup's element.
RatePopupController& AddEngagementPopups(PopupInterfaceController& popup);
