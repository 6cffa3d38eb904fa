#include <stdexcept>

#include "platform_fixture.h"

namespace {

class AnimationTest : public PlatformTest {
protected:
    pf::Element& Panel() {
        auto& e = Box(Root(), "Panel", {0, 0}, {100, 100});
        pf::motion::DefineHouseStates(e);
        e.DefineState("shake", pf::motion::RotateShake());
        e.DefineState("mark-wrong", pf::motion::TintTo(*pf::ParseHexColor("#ef5554"), 0.2f));
        return e;
    }
};

TEST_F(AnimationTest, EnlargeOvershootsThenSettles) {
    auto& e = Panel();
    e.Play("enlarge");
    EXPECT_FLOAT_EQ(e.scale.x, 0);
    Frames(10);  // just before the peak at 0.7 of 0.25 s
    EXPECT_NEAR(e.scale.x, 1.08f, 0.01f);
    EXPECT_TRUE(e.IsAnimating());
    Seconds(0.1);
    EXPECT_FLOAT_EQ(e.scale.x, 1);
    EXPECT_FALSE(e.IsAnimating());
    EXPECT_EQ(e.CurrentState(), "enlarge");
}

TEST_F(AnimationTest, PlayRestartsButPlayIfNotCurrentDoesNot) {
    auto& e = Panel();
    e.Play("fade-out");
    Seconds(0.15);
    float half = e.opacity;
    EXPECT_NEAR(half, 0.5f, 0.05f);

    EXPECT_FALSE(e.PlayIfNotCurrent("fade-out"));  // keeps going from where it is
    EXPECT_FLOAT_EQ(e.opacity, half);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(e.opacity, 0);
    EXPECT_FALSE(e.PlayIfNotCurrent("fade-out"));  // finished but still current: not replayed

    EXPECT_TRUE(e.PlayIfNotCurrent("fade-in"));
    EXPECT_EQ(e.CurrentState(), "fade-in");
}

// A state played on an element already in it does not jump back to the state's start: a shrunk key stays
// shrunk, a half-shrunk one goes on shrinking, and a hidden one shrunk again is not enlarged first. States
// that come back to where they start (a shake, a pulse) still play again.
TEST_F(AnimationTest, ReplayingAStateTheElementIsInDoesNotJump) {
    struct Case {
        const char* before;  // played first, then run for `after` seconds
        double after;
        const char* played;
        float scaleRightAfter;  // a frame after `played`
        bool animating;
    } cases[] = {
        {"shrink", 0.5, "shrink", 0, false},
        {"shrink", 0.1, "shrink", 0.66f, true},  // goes on from where it is (0.75 when played)
        {"not-visible", 0.1, "shrink", 0, false},
        {"enlarge", 0.5, "enlarge", 1, false},
        {"enlarge", 0.5, "shrink", 0.95f, true},  // a real change still plays
        {"shrink", 0.5, "enlarge", 0.1f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " then " + c.played);
        auto& e = Panel();
        e.Play(c.before);
        Seconds(c.after);
        const float before = e.scale.x;
        e.Play(c.played);
        Frames(1);
        EXPECT_NEAR(e.scale.x, c.scaleRightAfter, 0.12f) << "was " << before;
        EXPECT_EQ(e.IsAnimating(), c.animating);
        EXPECT_EQ(e.CurrentState(), c.played);
        Seconds(0.5);
        e.Destroy();
        Frames(1);
    }
    auto& again = Panel();
    again.Play("shrink");
    Seconds(0.5);
    again.Restart("shrink");
    EXPECT_FLOAT_EQ(again.scale.x, 1);
    EXPECT_TRUE(again.IsAnimating());

    auto& pulse = Panel();
    pulse.DefineState("pulse", pf::motion::Pulse());
    pulse.Play("pulse");
    Seconds(0.5);
    pulse.Play("pulse");
    Frames(6);
    EXPECT_TRUE(pulse.IsAnimating());
    EXPECT_GT(pulse.scale.x, 1.01f);
}

TEST_F(AnimationTest, ApplyInstantlyAndReducedMotionJumpToTheEnd) {
    auto& e = Panel();
    e.ApplyInstantly("shrink");
    EXPECT_FLOAT_EQ(e.scale.x, 0);
    EXPECT_FALSE(e.IsAnimating());
    e.Play("not-visible");
    EXPECT_FLOAT_EQ(e.opacity, 0);
    runtime.reducedMotion = true;
    e.Play("enlarge");
    EXPECT_FLOAT_EQ(e.scale.x, 1);
    EXPECT_FLOAT_EQ(e.opacity, 1);
    EXPECT_FALSE(e.IsAnimating());
}

TEST_F(AnimationTest, UnknownStateIsAnError) {
    auto& e = Panel();
    EXPECT_THROW(e.Play("wobble"), std::logic_error);
    EXPECT_THROW(e.PlayIfNotCurrent("wobble"), std::logic_error);
    EXPECT_THROW(e.ApplyInstantly("wobble"), std::logic_error);
    try {
        e.Play("wobble");
    } catch (const std::logic_error& err) {
        EXPECT_STREQ(err.what(), "element Test/Panel has no animation state \"wobble\"");
    }
}

TEST_F(AnimationTest, RelativeAndFromCurrentTracksStartFromTheElement) {
    auto& e = Panel();
    e.rotation = 30;
    e.Play("shake");
    Seconds(0.1);
    EXPECT_NEAR(e.rotation, 42, 0.5f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(e.rotation, 30);

    e.GetImage()->color = pf::Color::White();
    e.Play("mark-wrong");
    Seconds(0.1);
    EXPECT_GT(e.GetImage()->color.g, 0.33f);
    EXPECT_LT(e.GetImage()->color.g, 0.99f);
    Seconds(0.2);
    EXPECT_EQ(pf::ToHex(e.GetImage()->color), "#ef5554");
}

TEST_F(AnimationTest, EveryPlayIsTraced) {
    auto& e = Panel();
    trace.clear();
    e.Play("enlarge");
    e.PlayIfNotCurrent("enlarge");
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0], R"({"t":0,"kind":"anim","path":"Test/Panel","state":"enlarge"})");
}

TEST_F(AnimationTest, LoopingStateKeepsRunning) {
    auto& e = Panel();
    e.DefineState("pulse", pf::motion::Pulse().Loop());
    e.Play("pulse");
    Seconds(1.0);
    EXPECT_TRUE(e.IsAnimating());
    e.StopAnimation();
    float s = e.scale.x;
    Seconds(0.1);
    EXPECT_FLOAT_EQ(e.scale.x, s);
}

}  // namespace
