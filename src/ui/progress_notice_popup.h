#pragma once

#include "platform/component.h"

// Tells the player, in the screen's popup, what the data owner has to say about the progress file: that an
// unreadable file was moved aside at start-up, or that a save failed. Each notice is shown once, when the
// popup is free, so it never replaces a popup the player is looking at.
class ProgressNoticePopup : public pf::Component {
public:
    void Update(float dt) override;
};
