#include "round/question_stage_table.h"

void QuestionStageTable::Register(std::string questionType, std::string answerType, Controller& stage) {
    for (Entry& e : entries_)
        if (e.questionType == questionType && e.answerType == answerType) {
            e.stage = &stage;
            return;
        }
    entries_.push_back({std::move(questionType), std::move(answerType), &stage});
}

Controller* QuestionStageTable::Find(std::string_view questionType, std::string_view answerType) const {
    for (const Entry& e : entries_)
        if (e.questionType == questionType && e.answerType == answerType) return e.stage;
    return nullptr;
}
