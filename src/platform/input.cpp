#include "platform/input.h"

namespace pf {

void Input::PointerDown(int pointerId, Vec2 position) { queue_.push_back({Kind::Down, pointerId, position}); }
void Input::PointerMove(int pointerId, Vec2 position) { queue_.push_back({Kind::Move, pointerId, position}); }
void Input::PointerUp(int pointerId, Vec2 position) { queue_.push_back({Kind::Up, pointerId, position}); }
void Input::BackKey() { queue_.push_back({Kind::Back, 0, {}}); }

std::vector<Input::Raw> Input::TakeQueued() {
    std::vector<Raw> out;
    out.swap(queue_);
    return out;
}

}  // namespace pf
