// The content loader over any bytes, read as categories.json and as each of the eight question files: no
// crash, no undefined behaviour, the game's reader and the checker's positioned one accept and refuse
// alike and read the same texts, and the checks over what they read find the same number of problems with
// and without positions.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/content_check.h"
#include "content/content_loader.h"
#include "content/game_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string json(reinterpret_cast<const char*>(data), size);
    json.reserve(size + kJsonPadding);
    std::string filler = "{\"questions\": [{\"type\": \"" + std::string(size, 'Q') + "\"}]}";
    filler.reserve(filler.size() + kJsonPadding);

    GameContent content;
    content.dataFolder = "/nonexistent-quiz-fuzz-data";
    ContentSources sources;
    {
        std::vector<Category> fast, located;
        ContentError e1, e2;
        bool a = ParseCategories(json, kCategoriesFile, fast, e1);
        bool b = ParseCategories(json, kCategoriesFile, located, e2, &sources);
        if (a != b || (a && fast.size() != located.size())) std::abort();
        if (!a && e1.ToString() != e2.ToString()) std::abort();
        content.categories = std::move(located);
    }
    for (const auto& file : kQuestionFiles) {
        std::vector<Question> fast;
        ContentError e1, e2;
        const std::size_t before = content.questions.size();
        bool a = ParseQuestions(json, file.kind, file.name, fast, e1);
        // Handed its own copy of the bytes, the game's reader keeps the texts in it.
        std::vector<Question> owning;
        ContentError e4;
        std::string bytes = json;
        if (ParseQuestions(std::move(bytes), file.kind, file.name, owning, e4) != a) std::abort();
        // A file at least as long over the parser's buffer: a text the game's reader left there would now
        // read Q's, or freed memory when the buffer grew.
        std::vector<Question> other;
        ContentError e3;
        ParseQuestions(filler, file.kind, file.name, other, e3);
        bool b = ParseQuestions(json, file.kind, file.name, content.questions, e2, &sources);
        if (a != b || (a && fast.size() != content.questions.size() - before)) std::abort();
        if (a && owning.size() != fast.size()) std::abort();
        // The game's texts must be what the checker decodes.
        for (std::size_t i = 0; a && i < 2 * fast.size(); ++i) {
            const Question& f = i < fast.size() ? fast[i] : owning[i - fast.size()];
            const Question& l = content.questions[before + i % fast.size()];
            if (f.type != l.type || f.category != l.category || f.answerType != l.answerType ||
                f.uuid != l.uuid || f.id != l.id || !(f.properties == l.properties) ||
                !(f.answer.properties == l.answer.properties))
                std::abort();
        }
        if (!b) {
            content.questions.resize(before);
            sources.questions.resize(before);
        }
    }
    if (sources.questions.size() != content.questions.size()) std::abort();
    auto located = FindContentProblems(content, &sources, false);
    auto plain = FindContentProblems(content, nullptr, false);
    if (located.size() != plain.size()) std::abort();
    return 0;
}
