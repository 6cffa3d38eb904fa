#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/game_content.h"
#include "progress/game_data_store.h"

namespace {

const std::filesystem::path kPack = std::filesystem::path(QUIZ_TEST_DIR) / "fixtures" / "content" / "pack";

class HeldContent : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("quiz-held-content-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "save");
        std::filesystem::copy(kPack, root / "pack", std::filesystem::copy_options::recursive);
        GameContent::DropHeldForRun();
    }
    void TearDown() override {
        GameContent::DropHeldForRun();
        std::filesystem::remove_all(root);
    }
    GameContent Checked() {
        GameContent c;
        c.dataFolder = root / "pack";
        EXPECT_TRUE(c.LoadContent());
        return c;
    }
    void StartStore(GameDataStore& store) {
        store.dataFolder = root / "pack";
        store.saveFolder = root / "save";
    }
    std::filesystem::path root;
};

// The run's start-up check holds the pack; the data owner takes it without reading the files again (here
// they are gone by then), and the hold is empty afterwards.
TEST_F(HeldContent, TheDataOwnerTakesTheHeldPackInsteadOfReadingTheFiles) {
    GameContent checked = Checked();
    const std::size_t questions = checked.questions.size(), categories = checked.categories.size();
    ASSERT_GT(questions, 0u);
    GameContent::HoldForRun(std::move(checked));
    ASSERT_NE(GameContent::HeldForRun(root / "pack"), nullptr);
    EXPECT_EQ(GameContent::HeldForRun(root / "other"), nullptr);

    std::filesystem::remove(root / "pack" / "categories.json");
    GameDataStore store;
    StartStore(store);
    ASSERT_TRUE(store.StartUp());
    EXPECT_EQ(store.questions.size(), questions);
    EXPECT_EQ(store.categories.size(), categories);
    EXPECT_EQ(GameContent::HeldForRun(root / "pack"), nullptr);

    // Nothing held any more: a second owner reads the files, and finds one missing.
    GameDataStore again;
    StartStore(again);
    EXPECT_FALSE(again.StartUp());
    ASSERT_TRUE(again.loadError);
    EXPECT_EQ(again.loadError->file, "categories.json");
}

// A pack held for another folder, or a load that failed, is never handed to an owner.
TEST_F(HeldContent, OnlyACleanPackOfTheOwnersFolderIsHandedOn) {
    GameContent other = Checked();
    other.dataFolder = root / "elsewhere";
    other.questions.clear();
    GameContent::HoldForRun(std::move(other));
    GameDataStore store;
    StartStore(store);
    ASSERT_TRUE(store.StartUp());
    EXPECT_GT(store.questions.size(), 0u);  // read from its own folder

    GameContent failed;
    failed.dataFolder = root / "pack";
    failed.loadError = ContentError{"categories.json", {}, "broken"};
    GameContent::HoldForRun(std::move(failed));
    EXPECT_EQ(GameContent::HeldForRun(root / "pack"), nullptr);
}

}  // namespace
