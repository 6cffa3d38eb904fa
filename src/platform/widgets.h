#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/geometry.h"

namespace pf {

class Element;
class Component;
struct LifeToken;

// Click handler list of a Button or a Slider. A listener bound to an owner component is skipped once that
// component is destroyed, so a button never calls into a dead controller.
template <class... Args>
class Callbacks {
public:
    void AddListener(std::function<void(Args...)> fn) { entries_.push_back({std::move(fn), {}, false}); }
    void AddListener(const Component& owner, std::function<void(Args...)> fn);
    void RemoveAllListeners() { entries_.clear(); }
    size_t Count() const { return entries_.size(); }
    void Invoke(Args... args) const;

private:
    struct Entry {
        std::function<void(Args...)> fn;
        std::weak_ptr<LifeToken> owner;
        bool bound;
    };
    std::vector<Entry> entries_;
};

// A clickable element. A click is down and up over the same button; a button that is not interactable still
// takes the touch (it is hit) but does nothing.
class Button {
public:
    explicit Button(Element& owner) : element_(&owner) {}
    Element& GetElement() const { return *element_; }

    Callbacks<> OnClick;
    bool interactable = true;
    // Drawn dimmed while not interactable.
    bool dimWhenDisabled = true;

    // Runs the click callbacks if interactable (input routing calls this; tests may too).
    void Click();

private:
    Element* element_;
};

// A pointer to an element that reads as none once that element is destroyed, for the elements a widget
// drives (a slider's fill, a scroll view's content): a widget never writes through a dangling pointer.
class ElementRef {
public:
    ElementRef() = default;
    ElementRef(Element* e) { *this = e; }  // NOLINT: reads and assigns as the plain pointer it replaces
    ElementRef& operator=(Element* e);
    Element* get() const;
    operator Element*() const { return get(); }  // NOLINT
    Element* operator->() const { return get(); }
    Element& operator*() const { return *get(); }

private:
    Element* element_ = nullptr;
    std::weak_ptr<LifeToken> life_;
};

// A horizontal bar whose fill element's right anchor follows the value. The fill is any element; by
// convention it is the slider element's second child. Display-only unless `interactable`.
class Slider {
public:
    explicit Slider(Element& owner) : element_(&owner) {}
    Element& GetElement() const { return *element_; }

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = false;
    ElementRef fill;
    Callbacks<float> OnValueChanged;

    float Value() const { return value_; }
    void SetValue(float v);  // clamped (and rounded with wholeNumbers); notifies on change
    float NormalizedValue() const;

private:
    Element* element_;
    float value_ = 0;
};

// Scrolling viewport: the element clips its children and moves `content` (a child) by dragging. The content's
// size is its own (or set by its Layout with fitContent).
class ScrollView {
public:
    explicit ScrollView(Element& owner) : element_(&owner) {}
    Element& GetElement() const { return *element_; }

    ElementRef content;
    bool horizontal = false;
    bool vertical = true;

    // 0 = top/left end, 1 = bottom/right end (clamped).
    void SetNormalizedPosition(Vec2 p);
    Vec2 NormalizedPosition() const;
    void ScrollBy(Vec2 delta);  // in layout units, as a finger moves (up moves content up)
    // Whether ScrollBy({0, 0}) would leave the content where it is (the layout pass's clamp).
    bool WithinRange() const;

private:
    Element* element_;
};

enum class LayoutKind { Vertical, Horizontal, Grid };

// Places the shown children of a container in order. Children keep their own sizes unless a control flag is
// set; their anchors and pivots are set to the container's top-left reading order.
class Layout {
public:
    explicit Layout(Element& owner, LayoutKind k) : kind(k), element_(&owner) {}
    Element& GetElement() const { return *element_; }

    LayoutKind kind;
    float spacing = 0;  // between children (both axes for a grid unless spacingY is set)
    std::optional<float> spacingY;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    // Where the block of children sits when smaller than the container: 0 = start, 0.5 = centre, 1 = end,
    // per axis (x: left..right, y: top..bottom).
    Vec2 alignment{0.5f, 0.5f};
    bool controlChildWidth = false;   // stretch children across (vertical) / share the width (horizontal)
    bool controlChildHeight = false;  // share the height (vertical) / stretch down (horizontal)
    Vec2 cellSize{100, 100};          // grid
    int columns = 0;                  // grid: fixed column count; 0 = as many as fit
    bool fitContent = false;          // resize the container along its main axis to hold the children
    bool reverse = false;             // children in reverse order

    // Applies the layout to the container's children (the layout pass calls this).
    void Apply();
    // Whether a setting changed since the last Apply() (the settings are public fields, so the layout pass
    // compares them to find a container to lay out again).
    bool SettingsChanged() const { return Settings() != applied_; }

private:
    std::array<uint32_t, 18> Settings() const;
    Element* element_;
    std::array<uint32_t, 18> applied_{};
};

// A burst of small coloured squares flying out from the element's centre. Simulated by the platform (the
// headless back end runs it too, deterministically), drawn by the renderer.
class ParticleEffect {
public:
    explicit ParticleEffect(Element& owner) : element_(&owner) {}
    Element& GetElement() const { return *element_; }

    int count = 24;
    float lifetime = 0.8f;  // seconds
    float speed = 300;      // layout units per second
    float size = 12;
    float gravity = -400;
    Color color = Color::Rgb8(255, 214, 64);

    void Play();  // restarts the burst
    void Stop();
    bool IsPlaying() const { return !particles_.empty(); }
    void Step(float dt);

    struct Particle {
        Vec2 position;  // relative to the element's centre
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
    };
    const std::vector<Particle>& Particles() const { return particles_; }

private:
    Element* element_;
    std::vector<Particle> particles_;
    uint32_t seed_ = 12345;
};

}  // namespace pf
