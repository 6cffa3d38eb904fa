// Saving the progress record of a player with 10,000 categories: building and serialising the record, next
// to the durable write (temporary file, fsync, rename, folder fsync) that follows it on every save.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/fs.h"
#include "progress/progress_store.h"

namespace {

ProgressStore& BigStore() {
    static ProgressStore store = [] {
        ProgressStore s;
        s.saveFolder = std::filesystem::temp_directory_path() / "quiz-bench-progress";
        for (int i = 0; i < 10000; ++i) {
            std::string id = "category-" + std::to_string(i);
            s.categoryPoints[id] = i % 11;
            if (i % 2 == 0) s.categoryRewards[id] = {"1s-collected", "2s-collected", "3s"};
        }
        for (int i = 0; i < 100; ++i) {
            auto& asked = s.categoryQuestionsAsked["mixed-" + std::to_string(i)];
            for (int k = 0; k < 20; ++k)
                asked.push_back("6f1c2a4e-9b7d-4c1e-8a55-" + std::to_string(100000 + k));
        }
        s.categoriesUnlocked = {"category-17", "category-4242"};
        return s;
    }();
    return store;
}

void BM_SerializeUserData(benchmark::State& state) {
    ProgressStore& s = BigStore();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = s.SerializeUserData();
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_DurableWrite(benchmark::State& state) {
    ProgressStore& s = BigStore();
    const std::string bytes = s.SerializeUserData();
    for (auto _ : state) {
        if (!pf::fs::WriteFileAtomic(s.UserDataPath(), bytes)) state.SkipWithError("write failed");
    }
}

void BM_SaveUserData(benchmark::State& state) {
    ProgressStore& s = BigStore();
    for (auto _ : state) {
        if (!s.SaveUserData()) state.SkipWithError("save failed");
    }
}

}  // namespace

BENCHMARK(BM_SerializeUserData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DurableWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUserData)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
