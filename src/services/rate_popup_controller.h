#pragma once

#include <string>

#include "platform/component.h"

// The rating prompt of a screen, on the popup controller's element. Its schedule is the progress counter
// showRatePopupCounter: above 0 the occasions still to let pass, 0 shows at the next, negative never.
class RatePopupController : public pf::Component {
public:
    bool toShow = false;

    // Counter value written when the prompt shows.
    static constexpr int kOccasionsBetweenPrompts = 2;

    void Update(float dt) override;

    // Considers the prompt on the next frame.
    void QueueShowing() { toShow = true; }
    // One occasion: lowers the counter, or shows the prompt when it reached 0. Whether it showed.
    bool Show();

    void OnClickLikeYes();
    void OnClickLikeNo();
    void OnClickRateYes();
    void OnClickRateLater();
    void OnClickRateNever();
    void OnClickSendFeedback();
    void OnClickClose();

private:
    void ShowStep(int prefab, bool overlayClosing);
    void NeverAgain();
    void LogUserAnswer(const std::string& answer);
    void ClosePopup();
};
