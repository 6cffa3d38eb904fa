#pragma once

#include "platform/component.h"

class RatePopupController;

// Content of the three rating popups: its buttons forward to the screen's rating prompt.
class Game_RatePopup : public pf::Component {
public:
    RatePopupController* ratePopupController = nullptr;

    void SetRatePopupController(RatePopupController* controller) { ratePopupController = controller; }

    void OnClickLikeYes();
    void OnClickLikeNo();
    void OnClickRateYes();
    void OnClickRateLater();
    void OnClickRateNever();
    void OnClickSendFeedback();
    void OnClickClose();
};
