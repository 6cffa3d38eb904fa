// Saving the progress record of a player with 10,000 categories: building and serialising the record, next
// to the durable write (temporary file, fsync, rename, folder fsync) that follows it on every save. Each
// save follows a change as the game makes one: a level's best score and its star list, and the credits.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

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

// What a played level changes: the best score and the star list of one category (three stars, then four,
// so the ids after it move), and the credits.
void PlayLevel(ProgressStore& s, int round) {
    // 64 levels spread over the record, played in turn: a long session's worth (every list handed out by
    // reference is compared on each later save).
    const std::string id = "category-" + std::to_string((round % 64) * 156);
    s.categoryPoints.Set(id, s.GetCategoryPoints(id) + 1);  // SetCategoryPoints would save here
    std::vector<std::string> rewards = s.GetCategoryRewards(id);
    if (rewards.size() > 3)
        rewards.pop_back();
    else
        rewards.push_back("4s-collected");
    s.SetCategoryRewards(id, std::move(rewards));
    s.credits += 10;
}

nrbf::ProgressImage::Fields FieldsOf(const ProgressStore& s) {
    return {s.categoryPoints, s.categoryRewards, s.categoriesUnlocked,   s.categoryQuestionsAsked,
            s.credits,        s.diamonds,        s.showRatePopupCounter, false};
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

// The save's own serialisation after one played level: the kept image with that category rewritten.
void BM_IncrementalSerialize(benchmark::State& state) {
    ProgressStore s = BigStore();
    nrbf::ProgressImage image;
    image.Prepare(FieldsOf(s));
    image.Commit();
    int round = 0;
    for (auto _ : state) {
        PlayLevel(s, round++);
        benchmark::DoNotOptimize(image.Prepare(FieldsOf(s)).data());
        image.Commit();
    }
    if (image.LastPath() != nrbf::ProgressImage::Path::kPatched) state.SkipWithError("not the patched path");
}

// A save after a key came or went: the full write, noting where each part lies for the saves after it.
void BM_FullImageSerialize(benchmark::State& state) {
    ProgressStore& s = BigStore();
    for (auto _ : state) {
        nrbf::ProgressImage image;
        benchmark::DoNotOptimize(image.Prepare(FieldsOf(s)).data());
        image.Commit();
    }
}

void BM_DurableWrite(benchmark::State& state) {
    ProgressStore& s = BigStore();
    const std::string bytes = s.SerializeUserData();
    for (auto _ : state) {
        if (!pf::fs::WriteFileAtomic(s.UserDataPath(), bytes)) state.SkipWithError("write failed");
    }
}

// The floor: the same bytes written durably with nothing of the game's own: a temporary file beside the
// target, write, fsync, close, rename over the target, fsync of the folder.
bool BareDurableWrite(const std::filesystem::path& target, const std::string& bytes) {
    const std::string tmp = target.string() + ".bench-tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) return false;
    if (::rename(tmp.c_str(), target.c_str()) != 0) return false;
    int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    bool ok = ::fsync(dir) == 0;
    ::close(dir);
    return ok;
}

void BM_BareDurableWrite(benchmark::State& state) {
    ProgressStore& s = BigStore();
    const std::string bytes = s.SerializeUserData();
    std::filesystem::create_directories(s.saveFolder);
    const auto target = s.saveFolder / "bare.dat";
    for (auto _ : state)
        if (!BareDurableWrite(target, bytes)) state.SkipWithError("bare write failed");
}

void BM_SaveUserData(benchmark::State& state) {
    ProgressStore& s = BigStore();
    int round = 0;
    for (auto _ : state) {
        PlayLevel(s, round++);
        if (!s.SaveUserData()) state.SkipWithError("save failed");
    }
}

// The ratio in one place: the game's whole save after a played level (serialise and durable write) and the
// bare write of the same bytes, alternating, so the disk's mood (other builds, other fsyncs) weighs on both
// alike. Also timed after the fsyncs, as in the game: the full serialisation, and the incremental one of a
// second image kept over the same fields.
void BM_SaveAgainstBareWrite(benchmark::State& state) {
    ProgressStore s = BigStore();
    std::filesystem::create_directories(s.saveFolder);
    const auto bare = s.saveFolder / "bare.dat";
    if (!s.SaveUserData()) state.SkipWithError("save failed");  // the first save writes everything
    nrbf::ProgressImage image;
    image.Prepare(FieldsOf(s));
    image.Commit();
    std::vector<double> save, floor, serialise, incremental;
    int round = 0;
    int patched = 0;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    bool saveFirst = true;
    for (auto _ : state) {
        PlayLevel(s, round++);
        const std::string bytes = s.SerializeUserData();
        // The second image first, while the change is still marked (a good save clears the marks).
        if (!BareDurableWrite(bare, bytes)) state.SkipWithError("bare write failed");
        auto t3 = Clock::now();
        std::string_view made = image.Prepare(FieldsOf(s));
        image.Commit();
        incremental.push_back(ms(t3, Clock::now()));
        if (made != bytes) state.SkipWithError("incremental bytes differ from a full write");
        // Which goes first swaps every round, so neither pays for the other's fsync more often.
        for (int k = 0; k < 2; ++k) {
            auto t0 = Clock::now();
            bool ok = (k == 0) == saveFirst ? s.SaveUserData() : BareDurableWrite(bare, bytes);
            if (!ok) state.SkipWithError("write failed");
            ((k == 0) == saveFirst ? save : floor).push_back(ms(t0, Clock::now()));
        }
        patched += s.LastSavePath() == nrbf::ProgressImage::Path::kPatched;
        saveFirst = !saveFirst;
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(s.SerializeUserData());
        serialise.push_back(ms(t2, Clock::now()));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["save_ms"] = median(save);
    state.counters["bare_write_ms"] = median(floor);
    state.counters["ratio"] = median(save) / median(floor);
    state.counters["full_serialise_ms"] = median(serialise);
    state.counters["incremental_ms"] = median(incremental);
    state.counters["incremental_share"] = median(incremental) / median(floor);
    state.counters["patched_saves"] = patched;
}
BENCHMARK(BM_SaveAgainstBareWrite)->Iterations(41)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK(BM_SerializeUserData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncrementalSerialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullImageSerialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DurableWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareDurableWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveUserData)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
