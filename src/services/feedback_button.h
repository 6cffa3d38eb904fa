#pragma once

#include "platform/component.h"
#include "platform/geometry.h"

// A feedback button: opens the feedback popup in its own look (white window, grey close button).
class FeedbackButton : public pf::Component {
public:
    static constexpr pf::Color kCloseButtonColor{0.3f, 0.3f, 0.3f, 1};
    static constexpr pf::Vec2 kCloseButtonSize{160, 70};

    void OnClick();
};

// Content of the feedback popup: its send button logs the wish and opens the mail link.
class General_LeaveFeedback : public pf::Component {
public:
    void OnClickSendFeedback();
};
