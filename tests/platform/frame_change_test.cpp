#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "platform_fixture.h"

namespace {

// Runs whatever the test hands it in its next Update(), once.
class Poke : public pf::Component {
public:
    std::function<void()> next;
    void Update(float) override {
        if (!next) return;
        auto fn = std::move(next);
        next = nullptr;
        fn();
    }
};

class FrameChangeTest : public PlatformTest {
protected:
    FrameChangeTest() {
        panel = &Box(Root(), "Panel", {0, 0}, {200, 100});
        label = &panel->AddChild("Label");
        label->AddText().SetText("hello");
        poke = &panel->AddComponent<Poke>();
        pf::motion::DefineHouseStates(*panel);
        Settle();
    }
    // Frames until the runtime reports nothing to draw (bounded).
    int Settle() {
        for (int i = 1; i <= 120; ++i) {
            runtime.Frame(kDt);
            if (!runtime.FrameChanged()) return i;
        }
        return -1;
    }
    // One frame in which Poke runs `fn`; reports whether that frame counts as changed.
    bool ChangedBy(std::function<void()> fn) {
        poke->next = std::move(fn);
        runtime.Frame(kDt);
        return runtime.FrameChanged();
    }

    pf::Element* panel = nullptr;
    pf::Element* label = nullptr;
    Poke* poke = nullptr;
};

TEST_F(FrameChangeTest, AtRestNothingChangesAndTheLoopMaySleepUntilInput) {
    EXPECT_FALSE(runtime.FrameChanged());
    EXPECT_EQ(runtime.IdleSeconds(), std::numeric_limits<double>::infinity());
    runtime.Frame(kDt);
    EXPECT_FALSE(runtime.FrameChanged());
}

// Controllers write public fields directly; every field the renderer reads must count.
TEST_F(FrameChangeTest, WritesFromUpdateThatChangeThePictureCount) {
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"position", [&] { panel->anchoredPosition.x += 5; }},
        {"scale",
         [&] {
             panel->scale = {0.5f, 0.5f};
         }},
        {"opacity", [&] { panel->opacity = 0.5f; }},
        {"text", [&] { label->GetText()->SetText("world"); }},
        {"text colour", [&] { label->GetText()->color = pf::Color::Rgb8(10, 20, 30); }},
        {"font size", [&] { label->GetText()->fontSize = 20; }},
        {"picture colour", [&] { panel->GetImage()->color = pf::Color::Rgb8(1, 2, 3); }},
        {"fill amount", [&] { panel->GetImage()->fillAmount = 0.25f; }},
        {"new child", [&] { panel->AddChild("Extra"); }},
        {"sibling order", [&] { label->SetAsLastSibling(); }},
        {"hidden", [&] { label->Hide(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ChangedBy(c.write));
        EXPECT_GT(Settle(), 0);
        EXPECT_FALSE(ChangedBy([] {}));
    }
    // A write that leaves everything as drawn is no change.
    EXPECT_FALSE(ChangedBy([&] { panel->anchoredPosition.x = panel->anchoredPosition.x; }));
}

TEST_F(FrameChangeTest, InputTimersAnimationsAndPostedWorkKeepFramesComing) {
    runtime.GetInput().BackKey();
    EXPECT_EQ(runtime.IdleSeconds(), 0);  // queued input: no sleep
    runtime.Frame(kDt);
    EXPECT_TRUE(runtime.FrameChanged());
    Settle();

    bool posted = false;
    runtime.GetMainThreadQueue().Post([&] { posted = true; });
    EXPECT_EQ(runtime.IdleSeconds(), 0);
    runtime.Frame(kDt);
    EXPECT_TRUE(posted);
    EXPECT_TRUE(runtime.FrameChanged());
    Settle();

    EXPECT_TRUE(ChangedBy([&] { panel->Play("enlarge"); }));
    int frames = 1;
    while (panel->IsAnimating() && frames < 100) {
        EXPECT_EQ(runtime.IdleSeconds(), 0);
        runtime.Frame(kDt);
        EXPECT_TRUE(runtime.FrameChanged());
        ++frames;
    }
    EXPECT_NEAR(frames, 15, 1);  // 0.25 s
    EXPECT_GT(Settle(), 0);
}

TEST_F(FrameChangeTest, SleepEndsAtTheNextTimerAndTheSleptTimeReachesTimersAndUpdate) {
    bool fired = false;
    pf::TimerId cancelled = poke->Invoke(0.5, [] {});
    poke->Invoke(2.0, [&] { fired = true; });
    poke->CancelInvoke(cancelled);
    EXPECT_NEAR(runtime.IdleSeconds(), 2.0, 1e-6);  // the cancelled earlier one does not wake

    struct Clock : pf::Component {
        double sum = 0;
        void Update(float dt) override { sum += dt; }
    };
    auto& clock = panel->AddComponent<Clock>();
    Settle();
    clock.sum = 0;
    double before = runtime.Now();
    double idle = runtime.IdleSeconds();
    runtime.AddSleptTime(idle);
    runtime.Frame(0);
    EXPECT_TRUE(fired);
    EXPECT_TRUE(runtime.FrameChanged());
    EXPECT_NEAR(runtime.Now() - before, idle, 1e-6);
    EXPECT_NEAR(clock.sum, idle, 1e-4);

    // A state that the waking timer (or input) starts plays from its beginning, not already at its end.
    poke->Invoke(1.0, [&] { panel->Play("enlarge"); });
    Settle();
    runtime.AddSleptTime(runtime.IdleSeconds());
    runtime.Frame(kDt);
    EXPECT_TRUE(panel->IsAnimating());
    EXPECT_LT(panel->scale.x, 0.5f);
}

TEST_F(FrameChangeTest, ARequestedFrameBoundsTheSleepAndIsForgottenOnceReached) {
    runtime.RequestFrameIn(3.0);
    runtime.RequestFrameIn(1.5);  // the earlier request wins
    runtime.RequestFrameIn(4.0);
    EXPECT_NEAR(runtime.IdleSeconds(), 1.5, 1e-6);
    runtime.AddSleptTime(1.5);
    runtime.Frame(0);
    Settle();
    EXPECT_EQ(runtime.IdleSeconds(), std::numeric_limits<double>::infinity());
}

TEST_F(FrameChangeTest, PostingFromAnotherThreadCallsTheWakeHandler) {
    std::atomic<int> wakes{0};
    runtime.GetMainThreadQueue().SetWakeHandler([&] { ++wakes; });
    std::thread t([&] { runtime.GetMainThreadQueue().Post([] {}); });  // from another thread
    t.join();
    EXPECT_EQ(wakes.load(), 1);
    runtime.GetMainThreadQueue().SetWakeHandler(nullptr);
    runtime.Frame(kDt);
    EXPECT_TRUE(runtime.FrameChanged());
}

// Only elements with a running state are stepped: one started between frames, one destroyed mid-way, one
// replayed while running, and a burst all behave as when the whole tree was walked.
TEST_F(FrameChangeTest, RunningStatesAreSteppedUntilTheyEndWhereverTheyStart) {
    auto& other = Box(Root(), "Other", {100, 0}, {50, 50});
    auto& doomed = Box(Root(), "Doomed", {-100, 0}, {50, 50});
    pf::motion::DefineHouseStates(other);
    pf::motion::DefineHouseStates(doomed);
    Settle();
    panel->Play("shrink");  // outside a frame: the loop must not sleep now
    EXPECT_EQ(runtime.IdleSeconds(), 0);
    doomed.Play("shrink");
    Frames(3);
    panel->Play("shrink");  // replayed: stepped once a frame, from its start
    doomed.Destroy();
    auto& fx = other.AddParticleEffect();
    fx.lifetime = 0.5f;
    fx.Play();
    Frames(6);  // 0.1 s of the 0.2 s replay
    EXPECT_TRUE(panel->IsAnimating());
    EXPECT_GT(panel->scale.x, 0.2f);
    Frames(7);
    EXPECT_FALSE(panel->IsAnimating());
    EXPECT_EQ(panel->scale.x, 0);
    EXPECT_TRUE(fx.IsPlaying());
    EXPECT_EQ(runtime.IdleSeconds(), 0);
    Seconds(0.5);
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_GT(Settle(), 0);
    EXPECT_EQ(runtime.IdleSeconds(), std::numeric_limits<double>::infinity());
}

TEST_F(FrameChangeTest, AScreenLoadCounts) {
    runtime.LoadSceneNow("Test");
    EXPECT_EQ(runtime.IdleSeconds(), 0);
    runtime.Frame(kDt);
    EXPECT_TRUE(runtime.FrameChanged());
}

}  // namespace
