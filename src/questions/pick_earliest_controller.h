#pragma once

#include "questions/true_false_controller.h"

// Pick earliest comes with the mixed round; until then its stage shows nothing and reports nothing.
class PickEarliestController : public TrueFalseController {
public:
    void ShowQuestion(const Question& /*question*/) override {}
};
