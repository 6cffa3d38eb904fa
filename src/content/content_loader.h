#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_model.h"

// Where a problem is: the file name (as joined to the data folder), 1-based line and column (column in
// bytes). Line 0 means the position is unknown (e.g. the file could not be opened).
struct SourcePos {
    uint32_t line = 0;
    uint32_t column = 0;
};

struct ContentError {
    std::string file;
    SourcePos pos;
    std::string message;

    // "file:line:col: message" (or "file: message" without a position).
    std::string ToString() const;
};

// Positions of one record and of the keys inside it, recorded only when the caller asks (quizctl).
// Keys of nested records are prefixed with their parent key: "answer.correctAnswer".
struct RecordSource {
    std::string_view file;  // points at a static file name
    SourcePos pos;
    std::vector<std::pair<std::string, SourcePos>> keys;

    // Position of the key, or of the record itself when the key is absent.
    SourcePos At(std::string_view key) const;
    bool Has(std::string_view key) const;
};

struct ContentSources {
    std::vector<RecordSource> categories;  // every category, depth-first in document order
    std::vector<RecordSource> questions;   // parallel to the question list
};

// The question files in load order, with the record kind each one holds.
enum class QuestionFileKind {
    TextABCD,
    TextTrueFalse,
    TextGuess,
    PickEarliest,
    ArrangeEvents,
    ImageGuess,
    ImageTextABCD,
    ImageTrueFalse,
};

struct QuestionFile {
    QuestionFileKind kind;
    std::string_view name;
};

inline constexpr std::string_view kCategoriesFile = "categories.json";
inline constexpr std::array<QuestionFile, 8> kQuestionFiles = {{
    {QuestionFileKind::TextABCD, "textAbcdQuestions.json"},
    {QuestionFileKind::TextTrueFalse, "textTrueFalseQuestions.json"},
    {QuestionFileKind::TextGuess, "textGuessQuestions.json"},
    {QuestionFileKind::PickEarliest, "pickEarliestQuestions.json"},
    {QuestionFileKind::ArrangeEvents, "arrangeEventsQuestions.json"},
    {QuestionFileKind::ImageGuess, "imageGuessQuestions.json"},
    {QuestionFileKind::ImageTextABCD, "imageTextAbcdQuestions.json"},
    {QuestionFileKind::ImageTrueFalse, "imageTrueFalseQuestions.json"},
}};

// Parsers over bytes already in memory. `fileName` is used in messages and, when `sources` is given, stored
// in it (pass one of the constants above or a string that outlives `sources`). On failure `error` is
// filled, `out` may hold a part of the records, and false is returned. Any bytes are safe to pass. The
// parser needs spare capacity past the end of `json` (see kJsonPadding); without it the bytes are copied.
inline constexpr std::size_t kJsonPadding = 64;
bool ParseCategories(const std::string& json, std::string_view fileName, std::vector<Category>& out,
                     ContentError& error, ContentSources* sources = nullptr);
bool ParseQuestions(const std::string& json, QuestionFileKind kind, std::string_view fileName,
                    std::vector<Question>& out, ContentError& error, ContentSources* sources = nullptr);
// The same, taking the bytes: once read, they are overwritten with the texts and kept as their store, so
// the texts need no memory of their own. On failure they are left as they were.
bool ParseQuestions(std::string&& json, QuestionFileKind kind, std::string_view fileName,
                    std::vector<Question>& out, ContentError& error, ContentSources* sources = nullptr);

// A quick over-estimate of the records in question files (one "answerType" key each), so the question list
// can be reserved once instead of growing file by file.
std::size_t EstimateQuestionCount(const std::vector<std::string>& files);
std::size_t EstimateQuestionCount(std::string_view file);

// Limits every reader of a pack keeps, so that no file can take the stack or the memory: JSON nesting (the
// shipped files nest 5 deep) and the category tree (3 deep; each level takes two of JSON).
inline constexpr int kMaxJsonDepth = 64;
inline constexpr int kMaxCategoryDepth = 16;

// Offset of the first '{' or '[' that opens a level deeper than `maxDepth` (strings skipped), if any.
std::optional<std::size_t> FindTooDeepJson(std::string_view json, int maxDepth);

// Line and column (1-based, column in bytes) of a byte offset.
SourcePos PositionOf(std::string_view text, std::size_t offset);
