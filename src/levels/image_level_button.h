#pragma once

#include "platform/component.h"
#include "platform/element.h"

struct Question;

// One picture question on the image level choice; a press shows the picture large with its question.
class ImageLevelButton : public pf::Component {
public:
    pf::Image* buttonImage = nullptr;
    const Question* question = nullptr;

    void Setup(const Question& q);
    void OnClick();
};
