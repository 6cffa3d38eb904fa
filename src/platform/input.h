#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace pf {

// A pointer event as a component receives it. Positions are in canvas layout units (see geometry.h).
struct PointerEvent {
    int pointerId = 0;
    Vec2 position;       // where the pointer is now
    Vec2 delta;          // movement since the previous event of this pointer
    Vec2 pressPosition;  // where it went down
};

// What back ends feed in. Events are queued and routed at the start of the next frame, in order.
class Input {
public:
    // Pointer 0 is the mouse; moving it while no button is down hovers (buttons under it show their hover
    // look).
    void PointerDown(int pointerId, Vec2 position);
    void PointerMove(int pointerId, Vec2 position);
    void PointerUp(int pointerId, Vec2 position);
    void HoverEnd();  // the mouse left the window
    void BackKey();   // Escape on desktop, the back key on phones
    // A key went down (names in keys.h; "Escape" is the back key). The key router taps the element that has
    // this key as its shortcut, through the pointer path.
    void KeyDown(std::string_view name);
    // The mouse wheel over `position`: the scroll view under it moves by `delta`, as a finger dragging by
    // `delta` would move it.
    void Scroll(Vec2 position, Vec2 delta);

    // "Went down this frame": true during the one frame that routes a BackKey() press.
    bool BackKeyDown() const { return backThisFrame_; }

    // With multi-touch off only one pointer is tracked at a time; other pointers are ignored until it is up.
    void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }
    bool MultiTouchEnabled() const { return multiTouch_; }

    // Used by the runtime.
    enum class Kind { Down, Move, Up, Back, Key, Scroll, HoverEnd };
    struct Raw {
        Kind kind;
        int pointerId;
        Vec2 position;
        Vec2 delta = {};
        std::string key = {};
    };
    std::vector<Raw> TakeQueued();
    void SetBackThisFrame(bool on) { backThisFrame_ = on; }
    bool HasQueued() const { return !queue_.empty(); }

private:
    std::vector<Raw> queue_;
    bool backThisFrame_ = false;
    bool multiTouch_ = true;
};

}  // namespace pf
