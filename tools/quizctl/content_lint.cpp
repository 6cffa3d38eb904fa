#include "content_lint.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>

#include "content/game_content.h"

std::string LintWarning::ToString() const {
    return file + ":" + std::to_string(line) + ": warning: " + message;
}

namespace {

struct Where {
    std::string file;
    uint32_t line = 0;
};

enum class Kind { Choice, TrueFalse, Keyboard, Earliest, Arrange };

struct Item {
    Kind kind = Kind::Choice;
    std::string level;
    std::string image;
    std::string text;
    std::string answer;  // the right choice or the keyboard answer; empty for the other kinds
    std::vector<std::string> choices;
    bool truth = false;
    int earlierButton = 0;  // pick-earliest: 0 first, 1 second
    std::vector<std::string> events;
    std::string moreInfo;
    Where where;
};

// Lower case, every ASCII mark a space, runs of spaces as one, a space at both ends: a phrase is then
// found as a whole-word substring. Bytes of other scripts count as letters.
std::string Normalise(std::string_view text) {
    std::string out = " ";
    for (unsigned char c : text) {
        char low = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        bool word = (low >= 'a' && low <= 'z') || (low >= '0' && low <= '9') || c >= 0x80;
        if (word)
            out += low;
        else if (out.back() != ' ')
            out += ' ';
    }
    if (out.back() != ' ') out += ' ';
    return out;
}

bool HasPhrase(const std::string& normalisedText, const std::string& normalisedPhrase) {
    return normalisedPhrase.size() > 3 && normalisedText.find(normalisedPhrase) != std::string::npos;
}

std::string Letters(std::string_view text) {
    std::string out;
    for (char c : Normalise(text))
        if (c != ' ') out += c;
    std::sort(out.begin(), out.end());
    return out;
}

const std::set<std::string> kStopWords = {
    "a",     "an",   "the",   "of",  "in",    "on",    "at",   "to",   "is",  "are",     "was",  "were",
    "be",    "by",   "for",   "and", "or",    "with",  "from", "as",   "it",  "its",     "this", "that",
    "these", "what", "which", "who", "whose", "how",   "many", "much", "do",  "does",    "did",  "called",
    "name",  "we",   "our",   "you", "your",  "there", "has",  "have", "had", "country", "city"};

std::set<std::string> Words(std::string_view text) {
    std::set<std::string> out;
    std::string n = Normalise(text);
    std::size_t i = 1;
    while (i < n.size()) {
        std::size_t j = n.find(' ', i);
        std::string w = n.substr(i, j - i);
        if (!w.empty() && !kStopWords.count(w)) out.insert(w);
        i = j + 1;
    }
    return out;
}

double Likeness(const std::set<std::string>& a, const std::set<std::string>& b) {
    if (a.empty() || b.empty()) return 0;
    std::size_t both = 0;
    for (const auto& w : a) both += b.count(w);
    return double(both) / double(a.size() + b.size() - both);
}

std::string Trim(std::string_view s) {
    std::size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

std::vector<std::string> Fields(std::string_view rest) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t bar = rest.find('|', start);
        out.push_back(Trim(rest.substr(start, bar == std::string_view::npos ? rest.npos : bar - start)));
        if (bar == std::string_view::npos) return out;
        start = bar + 1;
    }
}

// Same for a record and for its source line: the kind, the level, the picture and the question text, or
// the events in any order (the builder deals pick-earliest events to the buttons).
std::string Key(std::string_view answerType, std::string_view level, std::string_view image,
                std::string_view text, std::vector<std::string> events) {
    std::sort(events.begin(), events.end());
    std::string key = std::string(answerType) + "\n" + std::string(level) + "\n" + std::string(image) + "\n" +
                      std::string(text);
    for (const auto& e : events) key += "\n" + e;
    return key;
}

// Where each level, category and question of the question sources is written.
struct SourceIndex {
    std::map<std::string, Where> categories;  // by id, levels included
    std::map<std::string, Where> questions;   // by Key()

    void Read(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".txt") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        const std::map<std::string, std::string> types = {{"mc", "text_abcd"},
                                                          {"imc", "text_abcd"},
                                                          {"tf", "tf"},
                                                          {"itf", "tf"},
                                                          {"guess", "guess"},
                                                          {"iguess", "guess"},
                                                          {"early", "pick_earliest"},
                                                          {"order", "arrange_events"}};
        for (const auto& path : files) {
            std::ifstream in(path);
            std::string line, level, name = path.filename().string();
            for (uint32_t n = 1; std::getline(in, line); ++n) {
                std::size_t space = line.find(' ');
                std::string word = line.substr(0, space);
                if (space == std::string::npos) continue;
                std::vector<std::string> f = Fields(std::string_view(line).substr(space + 1));
                if (word == "category" || word == "level") {
                    categories[f[0]] = {name, n};
                    if (word == "level") level = f[0];
                    continue;
                }
                auto type = types.find(word);
                if (type == types.end() || f.empty()) continue;
                std::string image;
                if (word == "imc" || word == "itf" || word == "iguess") {
                    image = "pictures/" + f[0] + ".jpg";
                    f.erase(f.begin());
                }
                if (f.empty()) continue;
                std::vector<std::string> events;
                std::string text;
                if (word == "early" || word == "order") {
                    for (auto& e : f) events.push_back(Trim(e[0] == '*' ? e.substr(1) : e));
                } else {
                    text = f[0];
                }
                questions[Key(type->second, level, image, text, events)] = {name, n};
            }
        }
    }
};

struct Linter {
    GameContent content;
    ContentSources json;
    SourceIndex index;
    bool withSources = false;
    std::vector<Item> items;
    // Levels (leaf categories) in document order with their top-level category.
    std::vector<std::pair<const Category*, const Category*>> levels;
    std::map<const Category*, Where> categoryWhere;
    std::vector<LintWarning> warnings;

    void Warn(const Where& w, std::string message) {
        warnings.push_back({w.file, w.line, std::move(message)});
    }

    std::string Ref(const Where& of, const Where& from) const {
        return of.file == from.file ? "line " + std::to_string(of.line)
                                    : of.file + ":" + std::to_string(of.line);
    }

    void Collect() {
        std::size_t flat = 0;
        std::function<void(const std::vector<Category>&, const Category*)> walk =
            [&](const std::vector<Category>& list, const Category* top) {
                for (const auto& c : list) {
                    Where w;
                    if (flat < json.categories.size())
                        w = {std::string(json.categories[flat].file), json.categories[flat].pos.line};
                    ++flat;
                    if (withSources)
                        if (auto it = index.categories.find(c.id); it != index.categories.end())
                            w = it->second;
                    categoryWhere[&c] = w;
                    if (c.IsLeaf() && top) levels.push_back({&c, top});
                    walk(c.categories, top ? top : &c);
                }
            };
        walk(content.categories, nullptr);

        for (std::size_t i = 0; i < content.questions.size(); ++i) {
            const Question& q = content.questions[i];
            Item it;
            it.level = q.category;
            it.image = q.properties.Get("image").Text();
            it.text = q.properties.Get("question").Text();
            it.moreInfo = q.answer.properties.Get("moreInfo").Text();
            if (q.answerType == "text_abcd") {
                it.kind = Kind::Choice;
                it.answer = q.GetCorrectAnswerObject().ToDisplayText();
                {
                    const auto choices = q.answer.properties.Get("answers").Texts();
                    it.choices.assign(choices.begin(), choices.end());
                }
            } else if (q.answerType == "tf") {
                it.kind = Kind::TrueFalse;
                it.truth = q.answer.properties.Get("correctAnswer").Bool();
            } else if (q.answerType == "guess") {
                it.kind = Kind::Keyboard;
                it.answer = q.answer.properties.Get("correctAnswer").Text();
                std::replace(it.answer.begin(), it.answer.end(), '\n', ' ');
            } else {
                it.kind = q.answerType == "pick_earliest" ? Kind::Earliest : Kind::Arrange;
                for (const char* key : {"event1", "event2", "event3", "event4"})
                    if (const ContentValue* v = q.answer.properties.Find(key)) it.events.push_back(v->Text());
                it.earlierButton = q.answer.properties.Get("correctAnswer").Int();
            }
            if (i < json.questions.size())
                it.where = {std::string(json.questions[i].file), json.questions[i].pos.line};
            if (withSources) {
                auto found = index.questions.find(Key(q.answerType, it.level, it.image, it.text, it.events));
                if (found != index.questions.end())
                    it.where = found->second;
                else
                    Warn(it.where, "not in the question sources: rebuild the pack with make_pack.py");
            }
            items.push_back(std::move(it));
        }
    }

    std::vector<const Item*> Of(const std::string& level) const {
        std::vector<const Item*> out;
        for (const auto& it : items)
            if (it.level == level) out.push_back(&it);
        return out;
    }

    void TrueFalseBalance() {
        std::map<const Category*, std::pair<int, int>> byTop;
        std::vector<const Category*> tops;
        for (auto [level, top] : levels) {
            int t = 0, f = 0;
            for (const Item* it : Of(level->id))
                if (it->kind == Kind::TrueFalse) (it->truth ? t : f)++;
            if (!byTop.count(top)) tops.push_back(top);
            byTop[top].first += t;
            byTop[top].second += f;
            const Where& w = categoryWhere[level];
            if (t > 0 && f == 0)
                Warn(w, "level \"" + level->id + "\": every true-or-false answer is true (" +
                            std::to_string(t) + "); tapping TRUE always wins");
            else if (f > 1 && t == 0)
                Warn(w, "level \"" + level->id + "\": every true-or-false answer is false (" +
                            std::to_string(f) + "); tapping FALSE always wins");
        }
        for (const Category* top : tops) {
            auto [t, f] = byTop[top];
            int n = t + f;
            if (n < 3) continue;
            for (auto [count, word] : {std::pair{t, "true"}, std::pair{f, "false"}})
                if (3 * count > 2 * n)
                    Warn(categoryWhere[top], "category \"" + top->id + "\": " + std::to_string(count) +
                                                 " of " + std::to_string(n) + " true-or-false answers are " +
                                                 word + ", more than two thirds");
        }
    }

    // An answer read first in a sibling's question, explanation or events (single letters and digits are
    // too common to tell).
    void GiveAways() {
        for (auto [level, top] : levels) {
            auto list = Of(level->id);
            for (const Item* a : list) {
                if (a->answer.empty()) continue;
                std::string phrase = Normalise(a->answer);
                for (const Item* b : list) {
                    if (a == b) continue;
                    std::vector<std::string> texts = b->events;
                    texts.push_back(b->text);
                    texts.push_back(b->moreInfo);
                    for (const auto& t : texts)
                        if (HasPhrase(Normalise(t), phrase)) {
                            Warn(b->where, "gives away \"" + a->answer + "\", the answer at " +
                                               Ref(a->where, b->where));
                            break;
                        }
                }
            }
        }
    }

    void KeyboardAnagrams() {
        for (auto [level, top] : levels) {
            auto list = Of(level->id);
            for (const Item* a : list) {
                if (a->kind != Kind::Keyboard) continue;
                std::string letters = Letters(a->answer);
                std::set<std::string> reported;
                for (const Item* b : list) {
                    std::vector<std::string> answers = b->choices;
                    if (!b->answer.empty()) answers.push_back(b->answer);
                    for (const auto& other : answers)
                        if (Letters(other) == letters && Normalise(other) != Normalise(a->answer) &&
                            reported.insert(Normalise(other)).second)
                            Warn(a->where, "the letters of \"" + a->answer + "\" also spell \"" + other +
                                               "\", an answer at " + Ref(b->where, a->where));
                }
            }
        }
    }

    void NearDuplicates() {
        std::vector<std::set<std::string>> words;
        std::vector<std::string> texts, answers;
        for (const auto& it : items) {
            words.push_back(Words(it.text));
            std::vector<std::string> events = it.events;
            for (auto& e : events) e = Normalise(e);
            std::sort(events.begin(), events.end());
            std::string t = it.image + Normalise(it.text);
            for (const auto& e : events) t += "|" + e;
            texts.push_back(t);
            answers.push_back(Normalise(it.answer));
        }
        for (std::size_t j = 0; j < items.size(); ++j) {
            const Item& b = items[j];
            for (std::size_t i = 0; i < j; ++i) {
                const Item& a = items[i];
                std::string ref = Ref(a.where, b.where);
                if (texts[i] == texts[j]) {
                    Warn(b.where, "the same question as at " + ref);
                } else if (!a.answer.empty() && answers[i] == answers[j]) {
                    if (a.kind == Kind::Keyboard && b.kind == Kind::Keyboard)
                        Warn(b.where, "the same keyboard answer \"" + b.answer + "\" as at " + ref);
                    else if (Likeness(words[i], words[j]) >= 0.5)
                        Warn(b.where, "the same answer to a near-same question as at " + ref);
                } else if (!a.answer.empty() && !b.answer.empty() &&
                           HasPhrase(Normalise(b.text), answers[i]) &&
                           HasPhrase(Normalise(a.text), answers[j])) {
                    Warn(b.where, "asks the question at " + ref + " the other way round");
                }
                // An order question of the level that holds a whole pick-earliest pair answers it.
                if (a.level == b.level && a.kind != b.kind &&
                    (a.kind == Kind::Earliest || b.kind == Kind::Earliest) &&
                    (a.kind == Kind::Arrange || b.kind == Kind::Arrange)) {
                    const Item& pair = a.kind == Kind::Earliest ? a : b;
                    const Item& order = a.kind == Kind::Arrange ? a : b;
                    auto holds = [&](const std::string& e) {
                        for (const auto& o : order.events)
                            if (Normalise(o) == Normalise(e)) return true;
                        return false;
                    };
                    if (pair.events.size() == 2 && holds(pair.events[0]) && holds(pair.events[1]))
                        Warn(order.where, "holds both events of the pick-earliest question at " +
                                              Ref(pair.where, order.where));
                }
            }
        }
    }

    void EarliestSides() {
        for (auto [level, top] : levels) {
            int n = 0, first = 0;
            for (const Item* it : Of(level->id))
                if (it->kind == Kind::Earliest) ++n, first += it->earlierButton == 0;
            if (n < 3) continue;
            for (auto [count, side] : {std::pair{first, "first"}, std::pair{n - first, "second"}})
                if (3 * count > 2 * n)
                    Warn(categoryWhere[level], "level \"" + level->id + "\": the earlier event is on the " +
                                                   side + " button in " + std::to_string(count) + " of " +
                                                   std::to_string(n) + " pick-earliest questions");
        }
    }
};

}  // namespace

ContentLint LintContent(const std::filesystem::path& dataFolder, const std::filesystem::path& sourceFolder) {
    ContentLint result;
    Linter linter;
    linter.content.dataFolder = dataFolder;
    linter.content.sources = &linter.json;
    if (!linter.content.LoadContent()) {
        result.loadError = linter.content.loadError;
        return result;
    }
    if (!sourceFolder.empty()) {
        linter.index.Read(sourceFolder);
        linter.withSources = true;
    }
    linter.Collect();
    linter.TrueFalseBalance();
    linter.GiveAways();
    linter.KeyboardAnagrams();
    linter.NearDuplicates();
    linter.EarliestSides();
    result.warnings = std::move(linter.warnings);
    std::stable_sort(result.warnings.begin(), result.warnings.end(), [](const auto& a, const auto& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return result;
}
