// One frame of the interface layer (input, per-frame steps, timers, animations, layout) on a screen-sized
// tree: 500 elements in panels of rows, labels on half of them, 100 animation states running.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/platform.h"

namespace {

class Ticker : public pf::Component {
public:
    int ticks = 0;
    void Update(float) override { ++ticks; }
};

void BuildTree(pf::Scene& scene, int elements, int animated) {
    auto& root = scene.Root();
    int made = 0, animating = 0;
    while (made < elements) {
        auto& panel = root.AddChild("Panel" + std::to_string(made));
        ++made;
        panel.Stretch();
        auto& layout = panel.AddLayout(pf::LayoutKind::Vertical);
        layout.spacing = 4;
        for (int r = 0; r < 24 && made < elements; ++r) {
            auto& row = panel.AddChild("Row" + std::to_string(r));
            ++made;
            row.size = {600, 40};
            row.AddImage().color = pf::Color::Rgb8(68, 2, 1);
            pf::motion::DefineHouseStates(row);
            row.DefineState("pulse", pf::motion::Pulse().Loop());
            if (r % 4 == 0) row.AddComponent<Ticker>();
            if (made < elements) {
                auto& label = row.AddChild("Label");
                ++made;
                label.Stretch();
                label.AddText().SetText("Row <color='#29ad00'>" + std::to_string(r) +
                                        "</color> of the panel");
            }
            if (animating < animated) {
                row.Play("pulse");
                ++animating;
            }
        }
    }
}

void BM_Frame(benchmark::State& state) {
    const int elements = static_cast<int>(state.range(0));
    const int animated = static_cast<int>(state.range(1));
    pf::ScreenRegistry registry;
    registry.Register("Bench", [&](pf::Scene& s) { BuildTree(s, elements, animated); });
    pf::Runtime runtime(registry);
    runtime.LoadSceneNow("Bench");
    for (auto _ : state) runtime.Frame(1.0f / 60.0f);
    state.counters["elements"] = elements;
    state.counters["animations"] = animated;
}
BENCHMARK(BM_Frame)->Args({500, 100})->Args({500, 0})->Args({2000, 400})->Unit(benchmark::kMicrosecond);

// A quiet frame as the window runs it: the frame, then the check whether anything would be drawn
// differently (a walk over the shown tree) before it goes to sleep.
void BM_QuietFrameWithChangeCheck(benchmark::State& state) {
    pf::ScreenRegistry registry;
    registry.Register("Bench", [&](pf::Scene& s) { BuildTree(s, 500, 0); });
    pf::Runtime runtime(registry);
    runtime.LoadSceneNow("Bench");
    for (auto _ : state) {
        runtime.Frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(runtime.FrameChanged());
    }
}
BENCHMARK(BM_QuietFrameWithChangeCheck)->Unit(benchmark::kMicrosecond);

// Layout alone, with every label's text changing each frame (the worst case for text wrapping).
void BM_LayoutChangingTexts(benchmark::State& state) {
    pf::ScreenRegistry registry;
    registry.Register("Bench", [&](pf::Scene& s) { BuildTree(s, 500, 0); });
    pf::Runtime runtime(registry);
    runtime.LoadSceneNow("Bench");
    std::vector<pf::Text*> texts;
    pf::Walk(runtime.CurrentScene().Root(), [&](pf::Element& e) {
        if (auto* t = e.GetText()) texts.push_back(t);
        return true;
    });
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (auto* t : texts)
            t->SetText("Question " + std::to_string(n) + " with a longer text that wraps onto lines");
        runtime.UpdateLayout();
    }
    state.counters["labels"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_LayoutChangingTexts)->Unit(benchmark::kMicrosecond);

// A frame in a large tree where one label deep inside a panel changes its text (a score or a timer).
void BM_FrameOneDeepLabelChanges(benchmark::State& state) {
    const int elements = static_cast<int>(state.range(0));
    pf::ScreenRegistry registry;
    registry.Register("Bench", [&](pf::Scene& s) { BuildTree(s, elements, 0); });
    pf::Runtime runtime(registry);
    runtime.LoadSceneNow("Bench");
    pf::Text* deep = nullptr;
    pf::Walk(runtime.CurrentScene().Root(), [&](pf::Element& e) {
        if (auto* t = e.GetText()) deep = t;
        return true;
    });
    runtime.Frame(1.0f / 60.0f);
    int n = 0;
    for (auto _ : state) {
        deep->SetText("Score " + std::to_string(++n % 100));
        runtime.Frame(1.0f / 60.0f);
    }
    state.counters["elements"] = elements;
}
BENCHMARK(BM_FrameOneDeepLabelChanges)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
