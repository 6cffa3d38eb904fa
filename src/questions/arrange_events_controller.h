#pragma once

#include "questions/true_false_controller.h"

// Arrange events comes with the mixed round; until then its stage shows nothing and reports nothing.
class ArrangeEventsController : public TrueFalseController {
public:
    void ShowQuestion(const Question& /*question*/) override {}
};
