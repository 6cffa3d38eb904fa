// Picture load over every shipped question picture: read and decode, at full size and at the size the game
// screen shows it (its 330-unit box), median and worst per picture. Interface pictures: a screen load's
// lookups once they are kept for the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/texture.h"

namespace {

std::vector<std::string> QuestionPictures() {
    std::vector<std::string> names;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(QUIZ_DATA_DIR) / "pictures"))
        if (e.path().extension() == ".jpg") names.push_back("pictures/" + e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void LoadEvery(benchmark::State& state, int side) {
    pf::fs::SetDataFolder(QUIZ_DATA_DIR);
    const auto names = QuestionPictures();
    std::vector<double> perPicture;
    size_t bytes = 0;
    for (auto _ : state) {
        for (const auto& n : names) {
            auto t0 = std::chrono::steady_clock::now();
            auto tex = pf::LoadJpegFile(n, nullptr, side, side);
            auto t1 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(tex);
            if (!tex) state.SkipWithError(("cannot load " + n).c_str());
            if (tex) bytes = std::max(bytes, tex->ByteSize());
            perPicture.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
    }
    std::sort(perPicture.begin(), perPicture.end());
    state.counters["pictures"] = static_cast<double>(names.size());
    state.counters["median_us"] = perPicture[perPicture.size() / 2];
    state.counters["worst_us"] = perPicture.back();
    state.counters["largest_kB"] = static_cast<double>(bytes) / 1024;
}

void BM_QuestionPicturesFullSize(benchmark::State& state) { LoadEvery(state, 0); }
void BM_QuestionPicturesAtShownSize(benchmark::State& state) { LoadEvery(state, 330); }
BENCHMARK(BM_QuestionPicturesFullSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestionPicturesAtShownSize)->Unit(benchmark::kMillisecond);

// What a screen load pays per interface picture now that they are kept: a lookup, no decode.
void BM_InterfacePictureAgain(benchmark::State& state) {
    pf::fs::SetDataFolder(QUIZ_DATA_DIR);
    auto keep = pf::LoadResource("ui/character");
    for (auto _ : state) benchmark::DoNotOptimize(pf::LoadResource("ui/character"));
}
BENCHMARK(BM_InterfacePictureAgain)->Unit(benchmark::kMicrosecond);

// The decode it saves on every screen load (400 x 400 PNG).
void BM_InterfacePictureDecode(benchmark::State& state) {
    std::string bytes;
    pf::fs::ReadFile(std::filesystem::path(QUIZ_DATA_DIR) / "ui" / "character.png", bytes);
    for (auto _ : state) benchmark::DoNotOptimize(pf::DecodePng(bytes, "character"));
}
BENCHMARK(BM_InterfacePictureDecode)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
