#pragma once

#include "platform/component.h"

namespace pf {
class Element;
}
class ArrangeEventsController;

// One place of an arrange-events question (they stand for the order, earliest first).
class ArrangeEventsAnswerPlace : public pf::Component {
public:
    ArrangeEventsController* controller = nullptr;
    pf::Element* answerButtonFilled = nullptr;

    // Takes the card; a card already here is pushed aside ("answer-fill"), an empty place sounds
    // "answer-unfill".
    void FillAnswerButton(pf::Element& answerButton);
    void Unfill() { answerButtonFilled = nullptr; }
    pf::Element* GetAnswerButtonFilled() const { return answerButtonFilled; }
    void OnClick();
};
