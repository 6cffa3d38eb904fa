#include "platform/animation.h"

#include <cmath>

namespace pf {

float ApplyEase(Ease ease, float t) {
    constexpr float kBack = 1.70158f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
        case Ease::InBack:
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
        case Ease::OutElastic: {
            if (t <= 0 || t >= 1) return t;
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * 3.14159265f / 3)) + 1;
        }
    }
    return t;
}

namespace {
Key MakeKey(float time, float a, float b = 0, float c = 0, float d = 0) { return Key{time, {a, b, c, d}}; }
}  // namespace

AnimationState& AnimationState::Scale(std::vector<Vec2Key> keys, Ease ease) {
    Track t{Channel::Scale, {}, ease};
    for (auto& k : keys) t.keys.push_back(MakeKey(k.time, k.value.x, k.value.y));
    tracks.push_back(std::move(t));
    return *this;
}
AnimationState& AnimationState::Scale(float from, float to, Ease ease) {
    return Scale({{0, {from, from}}, {1, {to, to}}}, ease);
}
AnimationState& AnimationState::Opacity(std::vector<FloatKey> keys, Ease ease) {
    Track t{Channel::Opacity, {}, ease};
    for (auto& k : keys) t.keys.push_back(MakeKey(k.time, k.value));
    tracks.push_back(std::move(t));
    return *this;
}
AnimationState& AnimationState::Opacity(float from, float to, Ease ease) {
    return Opacity({{0, from}, {1, to}}, ease);
}
AnimationState& AnimationState::Position(std::vector<Vec2Key> keys, Ease ease, bool relative) {
    Track t{Channel::Position, {}, ease, relative};
    for (auto& k : keys) t.keys.push_back(MakeKey(k.time, k.value.x, k.value.y));
    tracks.push_back(std::move(t));
    return *this;
}
AnimationState& AnimationState::Rotation(std::vector<FloatKey> keys, Ease ease, bool relative) {
    Track t{Channel::Rotation, {}, ease, relative};
    for (auto& k : keys) t.keys.push_back(MakeKey(k.time, k.value));
    tracks.push_back(std::move(t));
    return *this;
}
AnimationState& AnimationState::Tint(std::vector<ColorKey> keys, Ease ease) {
    Track t{Channel::Color, {}, ease};
    for (auto& k : keys) t.keys.push_back(MakeKey(k.time, k.value.r, k.value.g, k.value.b, k.value.a));
    tracks.push_back(std::move(t));
    return *this;
}
AnimationState& AnimationState::Tint(Color from, Color to, Ease ease) {
    return Tint({{0, from}, {1, to}}, ease);
}

namespace motion {
AnimationState Enlarge() {
    AnimationState s(0.25f);
    s.Scale({{0, {0, 0}}, {0.7f, {1.08f, 1.08f}}, {1, {1, 1}}}, Ease::OutQuad);
    s.Opacity(1, 1);
    return s;
}
AnimationState EnlargeHorizontal() {
    AnimationState s(0.25f);
    s.Scale({{0, {0, 1}}, {0.7f, {1.08f, 1}}, {1, {1, 1}}}, Ease::OutQuad);
    s.Opacity(1, 1);
    return s;
}
AnimationState Shrink() {
    AnimationState s(0.2f);
    s.Scale({{0, {1, 1}}, {1, {0, 0}}}, Ease::InQuad);
    return s;
}
AnimationState FadeIn() {
    AnimationState s(0.3f);
    s.Opacity(0, 1);
    s.Scale(1, 1);
    return s;
}
AnimationState FadeOut() {
    AnimationState s(0.3f);
    s.Opacity(1, 0);
    return s;
}
AnimationState NotVisible() {
    AnimationState s(0);
    s.Scale(0, 0);
    s.Opacity(0, 0);
    return s;
}
AnimationState Visible() {
    AnimationState s(0);
    s.Scale(1, 1);
    s.Opacity(1, 1);
    return s;
}
AnimationState RotateShake() {
    AnimationState s(0.5f);
    s.Rotation({{0, 0}, {0.2f, 12}, {0.4f, -12}, {0.6f, 8}, {0.8f, -4}, {1, 0}}, Ease::InOutQuad, true);
    return s;
}
AnimationState Pulse() {
    AnimationState s(0.3f);
    s.Scale({{0, {1, 1}}, {0.5f, {1.12f, 1.12f}}, {1, {1, 1}}}, Ease::InOutQuad);
    return s;
}
AnimationState TintTo(Color to, float seconds) {
    AnimationState s(seconds);
    s.Tint(to, to);
    s.tracks.back().fromCurrent = true;
    return s;
}
}  // namespace motion

}  // namespace pf
