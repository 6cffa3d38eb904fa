#pragma once

#include "content/content_model.h"
#include "round/controller.h"

// Base of the true-or-false controllers (and of pick earliest and arrange events): the verdict goes to the
// round at once, with input blocked.
class TrueFalseController : public Controller {
public:
    void Correct() override;
    void Wrong() override;

    void Start() override { FirstFrame(); }
    virtual void FirstFrame() {}
};
