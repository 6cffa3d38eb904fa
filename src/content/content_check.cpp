#include "content/content_check.h"

#include <map>
#include <set>
#include <unordered_map>

#include "content/game_content.h"
#include "content/picture.h"
#include "platform/fs.h"

std::string ContentProblem::ToString() const { return ContentError{file, pos, message}.ToString(); }

namespace {

const std::set<std::string> kDifficulties = {"Very easy", "Easy", "Medium", "Hard", "Very hard"};
const std::set<std::string> kMapDifficulties = {"Easy", "Medium", "Hard"};

struct Checker {
    GameContent content;
    ContentSources sources;
    std::vector<ContentProblem> problems;
    // Categories in the same depth-first order as sources.categories.
    std::vector<const Category*> flat;
    std::vector<const Category*> parentOf;
    std::unordered_map<std::string, std::size_t> indexOf;

    void Report(const RecordSource& rec, std::string_view key, std::string message) {
        problems.push_back({std::string(rec.file), rec.At(key), std::move(message)});
    }

    void Flatten(const std::vector<Category>& list, const Category* parent) {
        for (const auto& c : list) {
            flat.push_back(&c);
            parentOf.push_back(parent);
            Flatten(c.categories, &c);
        }
    }

    bool IsFixedLevel(std::size_t i) const { return parentOf[i] && parentOf[i]->fixedPointsCategory; }
    bool IsMixedChild(std::size_t i) const { return parentOf[i] && parentOf[i]->mixedPointsCategory; }

    void CheckCategories() {
        Flatten(content.categories, nullptr);
        if (flat.size() != sources.categories.size()) return;  // cannot happen: both come from one walk
        if (content.categories.size() == 1 && content.categories[0].id != "general")
            Report(sources.categories[0], "id",
                   "the only top-level category must have the id \"general\", not \"" +
                       content.categories[0].id + "\"");
        for (std::size_t i = 0; i < flat.size(); ++i) {
            const Category& c = *flat[i];
            const RecordSource& src = sources.categories[i];
            if (c.id.empty()) Report(src, "id", "category without an id");
            auto [it, fresh] = indexOf.emplace(c.id, i);
            if (!fresh && !c.id.empty()) {
                const auto& first = sources.categories[it->second].pos;
                Report(src, "id",
                       "duplicate category id \"" + c.id + "\" (first at line " + std::to_string(first.line) +
                           ")");
            }
            if (IsFixedLevel(i)) {
                if (!kMapDifficulties.count(c.difficulty))
                    Report(src, "difficulty",
                           "difficulty \"" + c.difficulty +
                               "\" of a fixed level must be \"Easy\", \"Medium\" or \"Hard\"");
            } else if (!kDifficulties.count(c.difficulty)) {
                Report(src, "difficulty", "unknown difficulty \"" + c.difficulty + "\"");
            }
            if (IsMixedChild(i) && c.mixedPointsForAnswer <= 0)
                Report(src, "mixedPointsForAnswer",
                       "mixed-round category \"" + c.id + "\" earns no points (mixedPointsForAnswer)");
        }
        // Links need every id first.
        for (std::size_t i = 0; i < flat.size(); ++i) CheckLinks(i);
    }

    const Category* Find(const std::string& id) const {
        auto it = indexOf.find(id);
        return it == indexOf.end() ? nullptr : flat[it->second];
    }

    void CheckLinks(std::size_t i) {
        const Category& c = *flat[i];
        const RecordSource& src = sources.categories[i];
        static const char* kJoint[2] = {"left", "top"};  // unlockedBy[0], unlockedBy[1]
        static const char* kOpens[2] = {"top", "left"};  // unlocks[0], unlocks[1]
        for (std::size_t k = 0; k < c.unlocks.size(); ++k) {
            const std::string& id = c.unlocks[k];
            if (id.empty()) continue;
            const Category* target = Find(id);
            if (!target) {
                Report(src, "unlocks", "unlocks names unknown level \"" + id + "\"");
                continue;
            }
            if (k >= 2) continue;  // only the first two entries are opened through a joint
            // unlocks[0] opens the target's top joint (its unlockedBy[1]); unlocks[1] its left joint ([0]).
            std::size_t joint = k == 0 ? 1 : 0;
            if (target->unlockedBy.size() <= joint || target->unlockedBy[joint] != c.id)
                Report(src, "unlocks",
                       "unlocks entry " + std::to_string(k) + " (\"" + kOpens[k] + "\") opens \"" + id +
                           "\", whose unlockedBy entry " + std::to_string(joint) + " (" + kJoint[joint] +
                           " joint) does not name \"" + c.id + "\"");
        }
        for (std::size_t k = 0; k < c.unlockedBy.size(); ++k) {
            const std::string& id = c.unlockedBy[k];
            if (id.empty()) continue;
            const Category* source = Find(id);
            if (!source) {
                Report(src, "unlockedBy", "unlockedBy names unknown level \"" + id + "\"");
                continue;
            }
            if (k >= 2) continue;
            std::size_t entry = k == 0 ? 1 : 0;
            if (source->unlocks.size() <= entry || source->unlocks[entry] != c.id)
                Report(src, "unlockedBy",
                       "unlockedBy entry " + std::to_string(k) + " (" + kJoint[k] + " joint) names \"" + id +
                           "\", whose unlocks entry " + std::to_string(entry) + " does not name \"" + c.id +
                           "\"");
        }
    }

    void CheckQuestions() {
        std::unordered_map<std::string, std::size_t> uuids;
        std::map<std::string, int> perFixedLevel;
        for (std::size_t i = 0; i < flat.size(); ++i)
            if (IsFixedLevel(i)) perFixedLevel[flat[i]->id] = 0;
        std::map<std::string, std::size_t> unfitForFixed;  // level id -> first unfit question
        for (std::size_t i = 0; i < content.questions.size() && i < sources.questions.size(); ++i) {
            const Question& q = content.questions[i];
            const RecordSource& src = sources.questions[i];
            if (q.uuid.empty()) {
                Report(src, "uuid", "question without a uuid");
            } else if (auto [it, fresh] = uuids.emplace(q.uuid, i); !fresh) {
                Report(src, "uuid",
                       "duplicate question uuid \"" + q.uuid + "\" (first in " +
                           std::string(sources.questions[it->second].file) + " line " +
                           std::to_string(sources.questions[it->second].pos.line) + ")");
            }
            auto level = indexOf.find(q.category);
            if (level == indexOf.end()) {
                Report(src, "category", "question names unknown category \"" + q.category + "\"");
            } else if (!flat[level->second]->IsLeaf()) {
                Report(src, "category", "question belongs to \"" + q.category + "\", which is not a leaf");
            }
            CheckKind(q, src);
            if (level != indexOf.end() && IsFixedLevel(level->second)) {
                bool reports = q.answerType == "text_abcd" || q.answerType == "tf" || q.answerType == "guess";
                bool hasText = !q.properties.Get(content_keys::kQuestion).Text().empty();
                if (reports && hasText) {
                    ++perFixedLevel[q.category];
                } else {
                    Report(src, "answerType",
                           "question of kind \"" + q.answerType +
                               "\" without a question text cannot be asked in fixed level \"" + q.category +
                               "\"");
                }
            }
        }
        for (const auto& [id, count] : perFixedLevel) {
            if (count != 10)
                Report(sources.categories[indexOf[id]], "id",
                       "fixed level \"" + id + "\" holds " + std::to_string(count) + " questions, not 10");
        }
    }

    void CheckKind(const Question& q, const RecordSource& src) {
        static const std::set<std::string> kinds = {"text_abcd", "tf", "guess", "pick_earliest",
                                                    "arrange_events"};
        if (!kinds.count(q.answerType))
            Report(src, "answerType", "unknown answerType \"" + q.answerType + "\"");
        if (q.type != "text" && q.type != "image") Report(src, "type", "type must be \"text\" or \"image\"");
        const auto& a = q.answer.properties;
        if (q.answerType == "text_abcd") {
            const auto& answers = a.Get(content_keys::kAnswers).Texts();
            if (answers.size() != 4)
                Report(src, "answer.answers",
                       "multiple choice needs 4 answers, has " + std::to_string(answers.size()));
            int32_t correct = a.Get(content_keys::kCorrectAnswer).Int();
            if (correct < 0 || static_cast<std::size_t>(correct) >= answers.size())
                Report(src, "answer.correctAnswer",
                       "correctAnswer " + std::to_string(correct) + " is not an index of the answers");
        }
        if (a.Contains(content_keys::kMoreInfo) && a.Get(content_keys::kMoreInfo).Text().empty())
            Report(src, src.Has("answer.moreInfo") ? "answer.moreInfo" : "answer", "empty moreInfo");
        if (const Value* image = q.properties.Find(content_keys::kImage)) CheckPicture(image->Text(), src);
    }

    void CheckPicture(const std::string& path, const RecordSource& src) {
        if (!pf::fs::IsSafeRelativePath(path)) {
            Report(src, "image",
                   path.empty() ? "image question without a picture"
                                : "picture path \"" + path + "\" leaves the data folder");
            return;
        }
        std::string bytes;
        auto file = content.dataFolder / path;
        if (std::filesystem::exists(file) && !pf::fs::IsInsideFolder(content.dataFolder, file)) {
            Report(src, "image", "picture \"" + path + "\" links to a place outside the data folder");
            return;
        }
        if (!pf::fs::ReadFile(file, bytes)) {
            Report(src, "image", "picture \"" + path + "\" is missing");
            return;
        }
        Picture picture;
        std::string why;
        if (!DecodeJpeg(bytes, picture, &why))
            Report(src, "image", "picture \"" + path + "\" is not a readable JPEG: " + why);
    }
};

}  // namespace

ContentCheck CheckContent(const std::filesystem::path& dataFolder) {
    ContentCheck result;
    Checker checker;
    checker.content.dataFolder = dataFolder;
    checker.content.sources = &checker.sources;
    if (!checker.content.LoadContent()) {
        result.loadError = checker.content.loadError;
        return result;
    }
    checker.CheckCategories();
    checker.CheckQuestions();
    result.problems = std::move(checker.problems);
    return result;
}
