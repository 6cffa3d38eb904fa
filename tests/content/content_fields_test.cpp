#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/content_loader.h"
#include "content/content_model.h"

namespace {

std::string Padded(std::string s) {
    s.reserve(s.size() + kJsonPadding);
    return s;
}

const std::string kAbcd = Padded(R"({"questions": [
  {"type": "text", "category": "a-rather-long-category-id", "id": 7, "answerType": "text_abcd",
   "uuid": "0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0", "question": "Which one is \"B\"?",
   "answer": {"answers": ["A", "B", "C", "a choice long enough to leave any small buffer"],
              "correctAnswer": 1, "moreInfo": "More about B"}}]})");

std::vector<Question> Load(const std::string& json) {
    std::vector<Question> out;
    ContentError error;
    EXPECT_TRUE(ParseQuestions(json, QuestionFileKind::TextABCD, "textAbcdQuestions.json", out, error))
        << error.ToString();
    return out;
}

void ExpectTheAbcdRecord(const Question& q) {
    EXPECT_EQ(q.category, "a-rather-long-category-id");
    EXPECT_EQ(q.uuid, "0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0");
    EXPECT_EQ(q.type, "text");
    EXPECT_EQ(q.properties.Get("question").Text(), "Which one is \"B\"?");
    auto answers = q.answer.properties.Get("answers").Texts();
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[3], "a choice long enough to leave any small buffer");
    EXPECT_EQ(q.answer.properties.Get("moreInfo").Text(), "More about B");
    EXPECT_EQ(q.GetCorrectAnswerObject(), Value("B"));
}

// The texts of a loaded record are views into a store the records hold: any copy must keep reading them
// after the list it came from, and the bytes the loader read, are gone (the sanitizer build checks the
// reads).
TEST(ContentFields, ACopyOfALoadedQuestionOutlivesTheLoadAndItsBytes) {
    std::optional<Question> kept;
    std::optional<ContentString> alone;
    {
        auto json = std::make_unique<std::string>(kAbcd);
        std::vector<Question> loaded = Load(*json);
        ASSERT_EQ(loaded.size(), 1u);
        json.reset();
        kept = loaded.front();
        // A question moved through list growth, and a field copied on its own.
        std::vector<Question> grown;
        for (int i = 0; i < 9; ++i) grown.push_back(loaded.front());
        ExpectTheAbcdRecord(grown.front());
        alone = loaded.front().uuid;
    }
    ExpectTheAbcdRecord(*kept);
    kept.reset();  // the last holder of the store
    EXPECT_EQ(*alone, "0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0");
}

// Copies share the store; a change made through one of them must not show in the others.
TEST(ContentFields, SetOnACopyLeavesTheOriginalAndItsOtherCopiesAlone) {
    std::vector<Question> loaded = Load(kAbcd);
    Question copy = loaded.front();
    copy.answer.properties.Set("moreInfo", "Changed");
    copy.answer.properties.Set("answers", Value::TextList{"X", "Y"});
    copy.properties.Set("image", "pictures/x.jpg");
    copy.uuid = std::string("u-") + "1";
    ExpectTheAbcdRecord(loaded.front());
    EXPECT_FALSE(loaded.front().properties.Contains("image"));
    EXPECT_EQ(copy.answer.properties.Get("moreInfo").Text(), "Changed");
    EXPECT_EQ(copy.answer.properties.Get("answers"), Value(Value::TextList{"X", "Y"}));
    EXPECT_EQ(copy.properties.Get("image").Text(), "pictures/x.jpg");
    EXPECT_EQ(copy.uuid, "u-1");
    // Keys keep their place when replaced; new keys come last.
    std::vector<std::string> keys;
    for (const auto& e : copy.answer.properties) keys.emplace_back(e.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"answers", "correctAnswer", "moreInfo"}));
}

TEST(ContentFields, FieldsBuiltByCodeHoldEveryKindAndMoreThanFourKeys) {
    ContentFields f;
    struct Case {
        const char* key;
        Value value;
        std::string shown;
    } cases[] = {
        {"text", Value("a text"), "a text"},
        {"int", Value(int32_t{-3}), "-3"},
        {"bool", Value(true), "True"},
        {"list", Value(Value::TextList{"one", "two"}), "one, two"},
        {"none", Value(), ""},
        {"sixth", Value(std::string(40, 'x')), std::string(40, 'x')},
    };
    for (const auto& c : cases) f.Set(c.key, c.value);
    ASSERT_EQ(f.size(), std::size(cases));
    ContentFields copy = f;
    f.Set("text", Value("changed"));
    for (const auto& c : cases) {
        const ContentValue* v = copy.Find(c.key);
        ASSERT_TRUE(v) << c.key;
        EXPECT_EQ(*v, c.value) << c.key;
        EXPECT_EQ(v->ToDisplayText(), c.shown) << c.key;
    }
    EXPECT_EQ(f.Get("text").Text(), "changed");
    EXPECT_TRUE(f.Get("absent").IsNone());
    EXPECT_FALSE(f.Contains("absent"));
}

// A ContentString's own bytes move with it, whether kept in place (short) or on the heap (long).
TEST(ContentFields, ContentStringsKeepTheirTextThroughCopiesMovesAndSelfAssignment) {
    for (std::string text : {std::string(), std::string("short"), std::string(15, 's'), std::string(16, 'l'),
                             std::string(200, 'L')}) {
        ContentString a = text;
        ContentString b = a;
        ContentString c = std::move(a);
        EXPECT_TRUE(a.empty());
        std::vector<ContentString> list;
        for (int i = 0; i < 20; ++i) list.push_back(b);  // grows, moving what it holds
        ContentString& sameB = b;
        ContentString& sameC = c;
        b = sameB;
        c = std::move(sameC);
        EXPECT_EQ(b, text);
        EXPECT_EQ(c, text);
        EXPECT_EQ(std::string(c.c_str()), text);
        for (const auto& s : list) EXPECT_EQ(s, text);
    }
}

}  // namespace
