#include "content/content_model.h"

Value Question::GetCorrectAnswerObject() const {
    const ContentValue& correct = answer.properties.Get(content_keys::kCorrectAnswer);
    if (answerType != "text_abcd") return correct.ToValue();
    const auto answers = answer.properties.Get(content_keys::kAnswers).Texts();
    if (!correct.IsInt()) return Value();
    int32_t index = correct.Int();
    if (index < 0 || static_cast<std::size_t>(index) >= answers.size()) return Value();
    return Value(answers[static_cast<std::size_t>(index)]);
}
