/*
 * Checks that loading the same pack several times in one process gives equal but independent
 * models, and that edits on disk show up in the next load. Each test works on a private copy of
 * the fixture pack in the temp directory, so it can rewrite files freely. Load builds a fresh
 * GameContent every time, so whatever carries over between loads lives outside the instance, where
 * the static ReleaseConvertedPack can drop it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "content/game_content.h"

namespace {

const std::filesystem::path kPack = std::filesystem::path(QUIZ_TEST_DIR) / "fixtures" / "content" / "pack";

std::string QuestionText(const GameContent& c, std::size_t i) {
    return std::string(c.questions.at(i).properties.Get(content_keys::kQuestion).Text());
}

class ContentReuse : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("quiz-content-reuse-" + std::to_string(::getpid()));
        // The folder name holds the process id, so parallel runs stay apart. A leftover folder is
        // removed first because a plain recursive copy reports an error on files that already
        // exist.
        std::filesystem::remove_all(dir);
        std::filesystem::copy(kPack, dir, std::filesystem::copy_options::recursive);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Rewrite(const std::string& file, const std::string& from, const std::string& to) {
        std::ifstream in(dir / file);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        // Only the first occurrence is replaced. A missing one fails the test, so a change to the
        // fixture cannot turn the edit into a silent no-op. The ASSERT leaves only this helper,
        // not the calling test.
        auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(dir / file, std::ios::trunc) << text;
    }
    GameContent Load() {
        GameContent c;
        c.dataFolder = dir;
        c.LoadContent();
        return c;
    }
    std::filesystem::path dir;
};

// The start-up check, a level start and the data owner load the same pack: later loads get the same model,
// each its own copy, and any change to the files is seen at once.
TEST_F(ContentReuse, ALaterLoadOfTheSameBytesGivesTheSameModelAsItsOwnCopy) {
    GameContent first = Load();
    ASSERT_FALSE(first.loadError);
    GameContent second = Load();
    ASSERT_FALSE(second.loadError);
    ASSERT_EQ(second.questions.size(), first.questions.size());
    ASSERT_EQ(second.categories.size(), first.categories.size());
    for (std::size_t i = 0; i < first.questions.size(); ++i) {
        EXPECT_EQ(second.questions[i].uuid, first.questions[i].uuid);
        EXPECT_EQ(QuestionText(second, i), QuestionText(first, i));
    }
    // Taken as a string of its own, so it outlives the clear below.
    const std::string original = QuestionText(first, 0);
    first.questions.clear();  // an owner changing its model (tests do) leaves later loads alone
    first.categories.clear();
    GameContent third = Load();
    EXPECT_EQ(QuestionText(third, 0), original);
    EXPECT_EQ(third.categories.size(), second.categories.size());
}

TEST_F(ContentReuse, AfterTheReleaseTheNextLoadConvertsAgainToTheSameModel) {
    GameContent first = Load();
    GameContent::ReleaseConvertedPack();
    GameContent second = Load();
    ASSERT_FALSE(second.loadError);
    ASSERT_EQ(second.questions.size(), first.questions.size());
    EXPECT_EQ(QuestionText(second, 0), QuestionText(first, 0));
}

TEST_F(ContentReuse, ChangedFilesAreReadAgain) {
    GameContent before = Load();
    ASSERT_FALSE(before.loadError);
    Rewrite("textTrueFalseQuestions.json", "Owls can turn their heads far round (0).", "Owls fly (0).");
    GameContent after = Load();
    ASSERT_FALSE(after.loadError);
    bool found = false;
    for (std::size_t i = 0; i < after.questions.size(); ++i)
        found = found || QuestionText(after, i) == "Owls fly (0).";
    EXPECT_TRUE(found);

    // Doubling the first brace makes the JSON invalid while the rest of the pack stays as it was.
    Rewrite("categories.json", "{", "{{");  // broken now: the error, not the model converted before
    GameContent broken = Load();
    ASSERT_TRUE(broken.loadError);
    EXPECT_EQ(broken.loadError->file, "categories.json");
}

}  // namespace
