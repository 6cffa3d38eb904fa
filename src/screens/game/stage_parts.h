#pragma once

#include <string>
#include <utility>

#include "platform/animation.h"
#include "platform/element.h"

// Small builders the question stages share.
namespace stage_parts {

// A child placed by its bottom-centre, `bottom` units above the parent's bottom edge.
inline pf::Element& AddFromBottom(pf::Element& parent, std::string name, float bottom, pf::Vec2 size,
                                  float x = 0) {
    pf::Element& e = parent.AddChild(std::move(name));
    e.SetAnchors({0.5f, 0}, {0.5f, 0});
    e.pivot = {0.5f, 0};
    e.anchoredPosition = {x, bottom};
    e.size = size;
    return e;
}

// "enlarge" that also brings the opacity back, so it undoes "not-visible" as well as "shrink".
inline pf::AnimationState EnlargeShown() {
    pf::AnimationState s = pf::motion::Enlarge();
    s.Opacity(1, 1);
    return s;
}

// A stage fills the question area and is hidden until its question comes.
inline pf::Element& AddStage(pf::Element& area, const char* name) {
    pf::Element& stage = area.AddChild(name);
    stage.Stretch();
    stage.Hide();
    return stage;
}

}  // namespace stage_parts
