#pragma once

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
    void PointerDown(int pointerId, Vec2 position);
    void PointerMove(int pointerId, Vec2 position);
    void PointerUp(int pointerId, Vec2 position);
    void BackKey();  // Escape on desktop, the back key on phones

    // "Went down this frame": true during the one frame that routes a BackKey() press.
    bool BackKeyDown() const { return backThisFrame_; }

    // With multi-touch off only one pointer is tracked at a time; other pointers are ignored until it is up.
    void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }
    bool MultiTouchEnabled() const { return multiTouch_; }

    // Used by the runtime.
    enum class Kind { Down, Move, Up, Back };
    struct Raw {
        Kind kind;
        int pointerId;
        Vec2 position;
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
