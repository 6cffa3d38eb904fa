#include "platform_fixture.h"

namespace {

class DragProbe : public pf::Component {
public:
    std::vector<std::string> events;
    pf::Vec2 moved;
    bool ReceivesPointer() const override { return true; }
    void OnPointerDown(const pf::PointerEvent&) override { events.push_back("down"); }
    void OnDrag(const pf::PointerEvent& e) override {
        events.push_back("drag");
        moved += e.delta;
        GetElement().anchoredPosition += e.delta;
    }
    void OnPointerUp(const pf::PointerEvent&) override { events.push_back("up"); }
};

class BackProbe : public pf::Component {
public:
    int seen = 0;
    void Update(float) override {
        if (GetInput().BackKeyDown()) ++seen;
    }
};

class InputTest : public PlatformTest {
protected:
    pf::Element& MakeButton(pf::Element& parent, std::string name, pf::Vec2 pos, int& clicks) {
        auto& e = Box(parent, std::move(name), pos, {200, 100});
        e.AddButton().OnClick.AddListener([&clicks] { ++clicks; });
        return e;
    }
};

TEST_F(InputTest, OverlaySwallowsTouchesUntilHidden) {
    int clicks = 0;
    MakeButton(Root(), "Button", {0, 0}, clicks);
    auto& overlay = Root().AddChild("Overlay");
    overlay.Stretch();
    overlay.AddImage().color = pf::Color::Clear();  // invisible, still catches touches
    runtime.UpdateLayout();

    EXPECT_EQ(runtime.HitTest({0, 0}), &overlay);
    Tap({0, 0});
    EXPECT_EQ(clicks, 0);

    overlay.GetImage()->catchesTouches = false;  // lets touches through
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);

    overlay.GetImage()->catchesTouches = true;
    overlay.Hide();
    Tap({0, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_F(InputTest, NonInteractableButtonTakesTheTouchAndDoesNothing) {
    int below = 0, top = 0;
    MakeButton(Root(), "Below", {0, 0}, below);
    auto& upper = MakeButton(Root(), "Upper", {0, 0}, top);
    upper.GetButton()->interactable = false;
    runtime.UpdateLayout();
    Tap({0, 0});
    EXPECT_EQ(below, 0);
    EXPECT_EQ(top, 0);
    upper.GetButton()->interactable = true;
    Tap({0, 0});
    EXPECT_EQ(top, 1);
}

TEST_F(InputTest, LabelInsideButtonRoutesToButtonAndClickNeedsUpOnSameButton) {
    int a = 0, b = 0;
    auto& btn = MakeButton(Root(), "A", {0, 0}, a);
    MakeButton(Root(), "B", {0, 300}, b);
    auto& label = btn.AddChild("Label");
    label.Stretch();
    label.AddText().catchesTouches = true;
    runtime.UpdateLayout();
    EXPECT_EQ(runtime.HitTest({0, 0}), &label);
    EXPECT_EQ(pf::Runtime::PointerTarget(&label), &btn);
    Tap({0, 0});
    EXPECT_EQ(a, 1);

    // Down on A, up on B: neither clicks.
    runtime.GetInput().PointerDown(0, {0, 0});
    Frames(1);
    runtime.GetInput().PointerUp(0, {0, 300});
    Frames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(InputTest, HitTestFollowsDrawOrderScaleAndHiddenParents) {
    auto& first = Box(Root(), "First", {0, 0}, {100, 100});
    auto& second = Box(Root(), "Second", {0, 0}, {100, 100});
    runtime.UpdateLayout();
    EXPECT_EQ(runtime.HitTest({10, 10}), &second);  // later sibling is on top
    second.SetAsFirstSibling();
    runtime.UpdateLayout();
    EXPECT_EQ(runtime.HitTest({10, 10}), &first);
    first.scale = {0, 0};  // "not-visible"
    runtime.UpdateLayout();
    EXPECT_EQ(runtime.HitTest({10, 10}), &second);
    auto& child = Box(second, "Child", {200, 0}, {50, 50});  // outside its parent, still hit
    runtime.UpdateLayout();
    EXPECT_EQ(runtime.HitTest({200, 0}), &child);
    second.Hide();
    EXPECT_EQ(runtime.HitTest({200, 0}), nullptr);
    EXPECT_EQ(runtime.HitTest({10, 10}), nullptr);
}

TEST_F(InputTest, DragDeliversDownDragUpWithDeltas) {
    auto& card = Box(Root(), "Card", {0, 0}, {320, 120});
    auto& probe = card.AddComponent<DragProbe>();
    runtime.UpdateLayout();
    runtime.GetInput().PointerDown(0, {10, 10});
    Frames(1);
    runtime.GetInput().PointerMove(0, {40, 0});
    runtime.GetInput().PointerMove(0, {110, -40});
    Frames(1);
    runtime.GetInput().PointerUp(0, {110, -40});
    Frames(1);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"down", "drag", "drag", "up"}));
    EXPECT_EQ(probe.moved, pf::Vec2(100, -50));
    EXPECT_EQ(card.anchoredPosition, pf::Vec2(100, -50));
}

TEST_F(InputTest, MultiTouchSwitchTracksOnePointer) {
    int clicks = 0;
    MakeButton(Root(), "B", {0, 300}, clicks);
    auto& card = Box(Root(), "Card", {0, 0}, {100, 100});
    auto& probe = card.AddComponent<DragProbe>();
    runtime.UpdateLayout();
    runtime.GetInput().SetMultiTouchEnabled(false);
    runtime.GetInput().PointerDown(1, {0, 0});
    runtime.GetInput().PointerDown(2, {0, 300});  // ignored: one pointer already down
    Frames(1);
    runtime.GetInput().PointerUp(2, {0, 300});
    runtime.GetInput().PointerUp(1, {0, 0});
    Frames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"down", "up"}));

    runtime.GetInput().SetMultiTouchEnabled(true);
    runtime.GetInput().PointerDown(1, {0, 0});
    runtime.GetInput().PointerDown(2, {0, 300});
    Frames(1);
    runtime.GetInput().PointerUp(2, {0, 300});
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, BackKeyIsDownForExactlyOneFrame) {
    auto& probe = Root().AddChild("P").AddComponent<BackProbe>();
    runtime.GetInput().BackKey();
    Frames(1);
    EXPECT_EQ(probe.seen, 1);
    EXPECT_TRUE(runtime.GetInput().BackKeyDown());
    Frames(3);
    EXPECT_EQ(probe.seen, 1);
    EXPECT_FALSE(runtime.GetInput().BackKeyDown());
}

TEST_F(InputTest, ScrollViewDragScrollsAndCancelsTheClick) {
    auto& view = Box(Root(), "View", {0, 0}, {400, 400});
    auto& sv = view.AddScrollView();
    auto& content = view.AddChild("Content");
    sv.content = &content;
    auto& layout = content.AddLayout(pf::LayoutKind::Vertical);
    layout.fitContent = true;
    int clicks = 0;
    for (int i = 0; i < 10; ++i) MakeButton(content, "Item" + std::to_string(i), {}, clicks);
    runtime.UpdateLayout();
    EXPECT_FLOAT_EQ(content.RectSize().y, 1000);
    pf::Vec2 start = content.Child(0)->WorldCenter();
    EXPECT_FLOAT_EQ(start.y, 150);  // first item at the top of the 400-high view

    runtime.GetInput().PointerDown(0, {0, 0});
    Frames(1);
    for (int i = 1; i <= 10; ++i) runtime.GetInput().PointerMove(0, {0, 30.f * static_cast<float>(i)});
    Frames(1);
    runtime.GetInput().PointerUp(0, {0, 300});
    Frames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 300);
    // Clamped at the far end: 1000 - 400.
    sv.ScrollBy({0, 5000});
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 600);
    EXPECT_FLOAT_EQ(sv.NormalizedPosition().y, 1);
}

}  // namespace
