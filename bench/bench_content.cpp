// Content load of the nine files into the model, next to a plain simdjson DOM parse of the same bytes.
// Pack sizes: the shipped pack (or a synthetic one of similar shape when data/ holds none) and 100 times it.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <simdjson.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/content_loader.h"
#include "content/game_content.h"
#include "platform/fs.h"

namespace {

struct Pack {
    std::string categories;
    std::vector<std::shared_ptr<const std::string>> questionFiles;  // in kQuestionFiles order
    std::size_t bytes = 0;
};

std::string Synthetic(std::size_t i, QuestionFileKind kind) {
    std::string n = std::to_string(i);
    std::string head = "{\"type\":\"text\",\"category\":\"level-" + std::to_string(i % 40) +
                       "\",\"id\":" + n + ",\"answerType\":\"text_abcd\",\"uuid\":\"6f1c2a4e-" + n + "\",";
    switch (kind) {
        case QuestionFileKind::PickEarliest:
            return head + "\"answer\":{\"event1\":\"The first printed newspaper appears " + n +
                   "\",\"event2\":\"A canal opens between two seas\",\"correctAnswer\":1}}";
        case QuestionFileKind::ArrangeEvents:
            return head + "\"answer\":{\"event1\":\"Bronze tools\",\"event2\":\"Iron tools\",\"event3\":" +
                   "\"Steam engines\",\"event4\":\"Microchips " + n + "\"}}";
        case QuestionFileKind::TextTrueFalse:
        case QuestionFileKind::ImageTrueFalse:
            return head + "\"question\":\"Sound travels faster in water than in air (" + n +
                   ").\",\"image\":\"pictures/q" + n + ".jpg\",\"answer\":{\"correctAnswer\":true," +
                   "\"moreInfo\":\"In water sound moves about four times as fast as in air.\"}}";
        case QuestionFileKind::TextGuess:
        case QuestionFileKind::ImageGuess:
            return head + "\"question\":\"Largest planet of the solar system " + n +
                   "\",\"image\":\"pictures/q" + n + ".jpg\",\"answer\":{\"correctAnswer\":\"JUPITER\"," +
                   "\"moreInfo\":\"It holds more mass than all other planets together.\"}}";
        default:
            return head + "\"question\":\"Which river flows through the most countries? " + n +
                   "\",\"image\":\"pictures/q" + n + ".jpg\",\"answer\":{\"answers\":[\"Danube\",\"Nile\"," +
                   "\"Amazon\",\"Rhine\"],\"correctAnswer\":0,\"moreInfo\":\"The Danube flows through ten " +
                   "countries on its way to the Black Sea.\"}}";
    }
}

std::string SyntheticCategories() {
    std::string s = "{\"categories\":[";
    for (int t = 0; t < 4; ++t) {
        if (t) s += ",";
        s += "{\"id\":\"top-" + std::to_string(t) +
             "\",\"name\":\"Top\",\"difficulty\":\"Easy\",\"categories\":[";
        for (int l = 0; l < 10; ++l) {
            if (l) s += ",";
            std::string id = std::to_string(t * 10 + l);
            s += "{\"id\":\"level-" + id + "\",\"name\":\"Level " + id +
                 "\",\"difficulty\":\"Medium\",\"unlockedBy\":[\"level-0\",\"\"],\"unlocks\":[\"level-1\"]," +
                 "\"categoryColor\":\"#29ad00\",\"categoryPointsNeeded\":0,\"mixedPointsForAnswer\":2}";
        }
        s += "]}";
    }
    return s + "]}";
}

// Repeats the records of the array under the root key `factor` times.
std::string Scale(const std::string& json, const char* key, int factor) {
    if (factor == 1) return json;
    std::size_t k = json.find(std::string("\"") + key + "\"");
    std::size_t open = k == std::string::npos ? k : json.find('[', k);
    std::size_t close = json.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close <= open) return json;
    std::string body = json.substr(open + 1, close - open - 1);
    if (body.find_first_not_of(" \t\r\n") == std::string::npos) return json;  // no records to repeat
    std::string out = json.substr(0, open + 1);
    for (int i = 0; i < factor; ++i) {
        if (i) out += ",";
        out += body;
    }
    return out + json.substr(close);
}

Pack MakePack(int factor) {
    Pack p;
    std::filesystem::path dir = QUIZ_DATA_DIR;
    std::string text;
    bool shipped = pf::fs::ReadFile(dir / kCategoriesFile, text).ok;
    p.categories = shipped ? text : SyntheticCategories();
    for (const auto& f : kQuestionFiles) {
        std::string q;
        if (!shipped || !pf::fs::ReadFile(dir / f.name, q).ok) {
            q = "{\"questions\":[";
            for (std::size_t i = 0; i < 200; ++i) {
                if (i) q += ',';
                q += Synthetic(i, f.kind);
            }
            q += "]}";
        }
        std::string scaled = Scale(q, "questions", factor);
        scaled.reserve(scaled.size() + kJsonPadding);
        p.bytes += scaled.size();
        p.questionFiles.push_back(std::make_shared<const std::string>(std::move(scaled)));
    }
    p.bytes += p.categories.size();
    p.categories.reserve(p.categories.size() + kJsonPadding);
    return p;
}

const Pack& PackOf(int factor) {
    static Pack one = MakePack(1);
    static Pack hundred = MakePack(100);
    return factor == 1 ? one : hundred;
}

void BM_PlainDomParse(benchmark::State& state) {
    const Pack& pack = PackOf(static_cast<int>(state.range(0)));
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element e;
        if (parser.parse(pack.categories).get(e)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(e);
        for (const auto& q : pack.questionFiles) {
            if (parser.parse(*q).get(e)) state.SkipWithError("parse failed");
            benchmark::DoNotOptimize(e);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack.bytes));
}

void BM_ContentLoad(benchmark::State& state) {
    const Pack& pack = PackOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<Category> categories;
        std::vector<Question> questions;
        std::size_t estimate = 0;
        for (const auto& q : pack.questionFiles) estimate += EstimateQuestionCount(*q);
        questions.reserve(estimate);
        ContentError error;
        if (!ParseCategories(pack.categories, kCategoriesFile, categories, error))
            state.SkipWithError(error.ToString().c_str());
        for (std::size_t i = 0; i < kQuestionFiles.size(); ++i) {
            if (!ParseQuestions(pack.questionFiles[i], kQuestionFiles[i].kind, kQuestionFiles[i].name,
                                questions, error))
                state.SkipWithError(error.ToString().c_str());
        }
        benchmark::DoNotOptimize(questions.data());
        state.counters["questions"] = static_cast<double>(questions.size());
        // Tearing the model down is not part of loading it.
        state.PauseTiming();
        questions = {};
        categories = {};
        malloc_trim(
            0);  // the game loads into a fresh heap once; hand the freed model back before the next round
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack.bytes));
}

// The second and later loads of one run (start-up check, level start, data owner): the same files read
// again and found converted already, the model copied out.
void BM_ContentLoadAgain(benchmark::State& state) {
    GameContent warm;
    warm.dataFolder = QUIZ_DATA_DIR;
    if (!warm.LoadContent()) state.SkipWithError("the shipped pack does not load");
    for (auto _ : state) {
        GameContent c;
        c.dataFolder = QUIZ_DATA_DIR;
        if (!c.LoadContent()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(c.questions.data());
        state.PauseTiming();
        c = GameContent();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ContentLoadAgain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK(BM_PlainDomParse)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentLoad)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
