#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace pf {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    OutElastic
};
float ApplyEase(Ease ease, float t);

// What a track drives. Color goes to the element's Image colour, or its Text colour when it has no Image.
enum class Channel { Scale, Opacity, Position, Rotation, Color };

// One keyframe: `time` is a fraction 0..1 of the state's duration; `value` holds x, y (Scale, Position),
// x (Opacity, Rotation in degrees) or r, g, b, a (Color).
struct Key {
    float time = 0;
    std::array<float, 4> value{};
};

struct Track {
    Channel channel = Channel::Opacity;
    std::vector<Key> keys;     // sorted by time; the first key holds before it, the last after it
    Ease ease = Ease::Linear;  // applied within each segment between two keys
    // Values are offsets added to what the element had when the state started (a shake, a nudge).
    bool relative = false;
    // The first key is replaced by the element's value when the state starts (tint to a colour, etc.).
    bool fromCurrent = false;
};

// A named visual state of an element: tracks played over `duration` seconds. Built by screens:
//   AnimationState s(0.25f);
//   s.Scale({{0, {0, 0}}, {0.7f, {1.08f, 1.08f}}, {1, {1, 1}}}, Ease::OutQuad);
// A duration of 0 applies the end values at once.
class AnimationState {
public:
    AnimationState() = default;
    explicit AnimationState(float durationSeconds) : duration(durationSeconds) {}

    float duration = 0;
    bool loop = false;
    std::vector<Track> tracks;

    struct Vec2Key {
        float time;
        Vec2 value;
    };
    struct FloatKey {
        float time;
        float value;
    };
    struct ColorKey {
        float time;
        Color value;
    };
    AnimationState& Scale(std::vector<Vec2Key> keys, Ease ease = Ease::Linear);
    AnimationState& Scale(float from, float to, Ease ease = Ease::Linear);
    AnimationState& Opacity(std::vector<FloatKey> keys, Ease ease = Ease::Linear);
    AnimationState& Opacity(float from, float to, Ease ease = Ease::Linear);
    AnimationState& Position(std::vector<Vec2Key> keys, Ease ease = Ease::Linear, bool relative = false);
    AnimationState& Rotation(std::vector<FloatKey> keys, Ease ease = Ease::Linear, bool relative = false);
    AnimationState& Tint(std::vector<ColorKey> keys, Ease ease = Ease::Linear);
    AnimationState& Tint(Color from, Color to, Ease ease = Ease::Linear);
    AnimationState& Loop(bool on = true) {
        loop = on;
        return *this;
    }
};

// The house motion (see README): reusable definitions for the common state names.
namespace motion {
AnimationState Enlarge();            // scale 0 -> 1.08 -> 1 over 0.25 s, ease out
AnimationState EnlargeHorizontal();  // x scale 0 -> 1.08 -> 1 over 0.25 s, ease out
AnimationState Shrink();             // scale 1 -> 0 over 0.2 s, ease in
AnimationState FadeIn();             // opacity 0 -> 1 over 0.3 s
AnimationState FadeOut();            // opacity 1 -> 0 over 0.3 s
AnimationState NotVisible();         // scale 0 and opacity 0 at once
AnimationState Visible();            // scale 1 and opacity 1 at once
AnimationState RotateShake();        // a wobble of +-12 degrees over 0.5 s, back to the start
AnimationState Pulse();              // scale 1 -> 1.12 -> 1 over 0.3 s
AnimationState TintTo(Color to, float seconds = 0.2f);  // colour change from the current colour
}  // namespace motion

}  // namespace pf
