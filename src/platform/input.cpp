#include "platform/input.h"

namespace pf {

void Input::PointerDown(int pointerId, Vec2 position) { queue_.push_back({Kind::Down, pointerId, position}); }
void Input::PointerMove(int pointerId, Vec2 position) { queue_.push_back({Kind::Move, pointerId, position}); }
void Input::PointerUp(int pointerId, Vec2 position) { queue_.push_back({Kind::Up, pointerId, position}); }
void Input::HoverEnd() { queue_.push_back({Kind::HoverEnd, 0, {}}); }
void Input::BackKey() { queue_.push_back({Kind::Back, 0, {}}); }
void Input::Scroll(Vec2 position, Vec2 delta) { queue_.push_back({Kind::Scroll, 0, position, delta}); }

void Input::KeyDown(std::string_view name) {
    if (name == "Escape") {
        BackKey();
        return;
    }
    queue_.push_back({Kind::Key, 0, {}, {}, std::string(name)});
}

std::vector<Input::Raw> Input::TakeQueued() {
    std::vector<Raw> out;
    out.swap(queue_);
    return out;
}

}  // namespace pf
