#include "services/game_rate_popup.h"

#include "services/rate_popup_controller.h"

// The prompt lives on the popup's element, so it outlives every copy of this content.
#define FORWARD(name)                                         \
    void Game_RatePopup::name() {                             \
        if (ratePopupController) ratePopupController->name(); \
    }

FORWARD(OnClickLikeYes)
FORWARD(OnClickLikeNo)
FORWARD(OnClickRateYes)
FORWARD(OnClickRateLater)
FORWARD(OnClickRateNever)
FORWARD(OnClickSendFeedback)
FORWARD(OnClickClose)

#undef FORWARD
