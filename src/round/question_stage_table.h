#pragma once

#include <string>
#include <string_view>
#include <vector>

class Controller;
struct Question;

// Which stage shows a question: (question type, answer type) -> the controller of a stage. The screen
// fills it when it builds the stages, so the round knows no question kind by name.
class QuestionStageTable {
public:
    // A second registration of the same pair replaces the first.
    void Register(std::string questionType, std::string answerType, Controller& stage);
    Controller* Find(std::string_view questionType, std::string_view answerType) const;
    bool Empty() const { return entries_.empty(); }

private:
    struct Entry {
        std::string questionType;
        std::string answerType;
        Controller* stage = nullptr;
    };
    std::vector<Entry> entries_;
};
