// The SDL render of one frame: a 500-element tree (rounded panels, pictures, labels with colour markup)
// with 100 running animations, drawn by SDL's software renderer into a 720 x 1280 surface (no display
// needed, the same path as --screenshot). A windowed GPU renderer is faster; this is the floor.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "backend/sdl/sdl_renderer.h"
#include "backend/sdl/sdl_text.h"
#include "platform/fs.h"
#include "platform/platform.h"

namespace {

constexpr int kCards = 50;  // 10 elements each

void BuildTree(pf::Scene& scene, const pf::TexturePtr& picture) {
    auto& root = scene.Root();
    auto& bg = root.AddChild("Background");
    bg.Stretch();
    bg.AddImage().color = *pf::ParseHexColor("#2b1055");
    bg.GetImage()->gradientBottom = *pf::ParseHexColor("#7597de");
    for (int i = 0; i < kCards; ++i) {
        auto& card = root.AddChild("Card" + std::to_string(i));
        card.anchoredPosition = {-288.f + (i % 5) * 144.f, 560.f - (i / 5) * 124.f};
        card.size = {132, 112};
        auto& image = card.AddImage();
        image.color = pf::Color::Rgb8(20, 8, 42, 200);
        image.cornerRadius = 24;
        card.DefineState(
            "pulse", pf::AnimationState(0.8f).Scale({{0, {1, 1}}, {0.5f, {1.1f, 1.1f}}, {1, {1, 1}}}).Loop());
        card.Play("pulse");

        auto& label = card.AddChild("Label");
        label.anchoredPosition = {0, 30};
        label.size = {120, 40};
        auto& text = label.AddText();
        text.fontSize = 22;
        text.SetText("Level <color='#29ad00'>" + std::to_string(i + 1) + "</color>");

        auto& icon = card.AddChild("Icon");
        icon.anchoredPosition = {-30, -20};
        icon.size = {48, 48};
        icon.AddImage().SetTexture(picture);
        icon.DefineState("spin", pf::AnimationState(2).Rotation({{0, 0}, {1, 360}}).Loop());
        icon.Play("spin");

        auto& badge = card.AddChild("Badge");
        badge.anchoredPosition = {30, -20};
        badge.size = {56, 40};
        badge.AddImage().color = *pf::ParseHexColor("#e27000");
        badge.GetImage()->cornerRadius = 12;
        auto& badgeLabel = badge.AddChild("Stars");
        badgeLabel.Stretch();
        badgeLabel.AddText().fontSize = 20;
        badgeLabel.GetText()->SetText(std::to_string(i % 4) + "/3");

        for (int d = 0; d < 5; ++d) {
            auto& dot = card.AddChild("Dot");
            dot.anchoredPosition = {-48.f + d * 24.f, -48};
            dot.size = {14, 6};
            dot.AddImage().color =
                d < i % 6 ? *pf::ParseHexColor("#42b51f") : pf::Color::Rgb8(255, 255, 255, 80);
        }
    }
}

struct Fixture {
    Fixture() {
        pf::fs::SetDataFolder(QUIZ_DATA_DIR);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        fonts = std::make_unique<pf::sdl::FontCache>(std::string(QUIZ_DATA_DIR) + "/fonts");
        tree = std::make_unique<pf::sdl::TreeRenderer>(renderer, *fonts);
        metrics = std::make_unique<pf::sdl::SdlTextMetrics>(*fonts, tree->PixelScale());
        // 128 x 128 picture, as the interface pictures are.
        std::vector<uint8_t> rgba(128 * 128 * 4);
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgba[i] = 250, rgba[i + 1] = 200, rgba[i + 2] = 40, rgba[i + 3] = 255;
        auto picture = std::make_shared<pf::Texture>(128, 128, std::move(rgba), "bench");
        registry.Register("Bench", [picture](pf::Scene& s) { BuildTree(s, picture); });
        runtime = std::make_unique<pf::Runtime>(registry);
        runtime->SetTextMetrics(metrics.get());
        runtime->LoadSceneNow("Bench");
        runtime->Frame(1.f / 60);
    }
    ~Fixture() {
        runtime.reset();
        tree.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Draw() {
        tree->BeginFrame();
        tree->DrawTree(runtime->CurrentScene().Root());
        tree->DrawTree(runtime->LongLivedRoot());
        tree->EndFrame();
    }

    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<pf::sdl::FontCache> fonts;
    std::unique_ptr<pf::sdl::TreeRenderer> tree;
    std::unique_ptr<pf::sdl::SdlTextMetrics> metrics;
    pf::ScreenRegistry registry;
    std::unique_ptr<pf::Runtime> runtime;
};

// Drawing only: the frame's update runs each iteration too, but only the drawing is timed.
void BM_RenderFrame(benchmark::State& state) {
    Fixture f;
    int elements = 0;
    for (auto _ : state) {
        f.runtime->Frame(1.f / 60);
        auto start = std::chrono::steady_clock::now();
        f.Draw();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        elements = f.tree->FrameStats().elements;
    }
    state.counters["elements"] = elements;
    state.counters["text_lines_rendered"] = static_cast<double>(f.tree->Lines().RenderedCount());
}
BENCHMARK(BM_RenderFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole frame: update, animations, layout and drawing.
void BM_UpdateAndRenderFrame(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.runtime->Frame(1.f / 60);
        f.Draw();
    }
}
BENCHMARK(BM_UpdateAndRenderFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
