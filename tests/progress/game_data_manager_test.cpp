#include "progress/game_data_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "../platform/platform_fixture.h"
#include "platform/fs.h"
#include "platform/settings.h"
#include "progress/progress_display.h"

namespace {

const std::filesystem::path kPack = std::filesystem::path(QUIZ_TEST_DIR) / "fixtures" / "content" / "pack";

class CountingDisplay : public pf::Component, public ProgressDisplay {
public:
    int updates = 0;
    void UpdateValues() override { ++updates; }
};

class GameDataManagerTest : public PlatformTest {
protected:
    GameDataManagerTest() {
        saveDir = std::filesystem::temp_directory_path() / ("quiz-gdm-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(saveDir);
        previousData = pf::fs::DataFolder();
        previousSave = pf::fs::PrivateFolder();
        pf::fs::SetDataFolder(kPack);
        pf::fs::SetPrivateFolder(saveDir);
    }
    ~GameDataManagerTest() override {
        pf::fs::SetDataFolder(previousData);
        pf::fs::SetPrivateFolder(previousSave);
        std::filesystem::remove_all(saveDir);
    }
    std::filesystem::path saveDir, previousData, previousSave;
};

TEST_F(GameDataManagerTest, FirstCopyStartsUpOnItsFirstFrameAndLaterCopiesRemoveThemselves) {
    auto& first = Root().AddChild("GameDataManager").AddComponent<GameDataManager>();
    auto& display = Root().AddChild("TopBar").AddComponent<CountingDisplay>();
    EXPECT_EQ(GameDataManager::Instance, &first);
    EXPECT_TRUE(first.getProperty("game_state").IsNone()) << "nothing before the first frame";
    Frames(1);
    ASSERT_TRUE(first.IsReady()) << (first.loadError ? first.loadError->ToString() : "");
    EXPECT_EQ(first.getProperty("game_state"), Value("menu"));
    EXPECT_EQ(first.questions.size(), 24u);
    EXPECT_TRUE(std::filesystem::exists(saveDir / "userData.dat"));
    EXPECT_GE(display.updates, 1) << "the live top bar is refreshed after the start-up save";
    bool traced = false;
    for (const auto& line : trace) traced |= line.find("\"kind\":\"save\"") != std::string::npos;
    EXPECT_TRUE(traced);

    auto& copyElement = Root().AddChild("GameDataManager");
    copyElement.AddComponent<GameDataManager>();
    EXPECT_TRUE(copyElement.IsDestroyed()) << "removed at once, before any frame";
    Frames(1);
    EXPECT_EQ(GameDataManager::Instance, &first);

    int before = display.updates;
    first.credits += 30;
    first.SaveUserData();
    EXPECT_EQ(display.updates, before + 1);
    first.GetElement().Destroy();
    Frames(1);
    EXPECT_EQ(GameDataManager::Instance, nullptr);
}

TEST(PlatformFiles, SafeRelativePaths) {
    for (const char* ok : {"pictures/owl.jpg", "a.jpg", "deep/er/x.jpg", "./x.jpg", "dots..in..name.jpg"})
        EXPECT_TRUE(pf::fs::IsSafeRelativePath(ok)) << ok;
    for (const char* bad :
         {"", "/abs.jpg", "..", "../x.jpg", "a/../../x.jpg", "a/..", "a\\..\\x", "C:x.jpg", "\\x"})
        EXPECT_FALSE(pf::fs::IsSafeRelativePath(bad)) << bad;
}

TEST(PlatformFiles, AtomicWriteReplacesWholeFiles) {
    auto dir =
        std::filesystem::temp_directory_path() / ("quiz-fs-test-" + std::to_string(::getpid())) / "nested";
    std::filesystem::remove_all(dir.parent_path());
    ASSERT_TRUE(pf::fs::WriteFileAtomic(dir / "f.bin", std::string("first\0version", 13)));
    ASSERT_TRUE(pf::fs::WriteFileAtomic(dir / "f.bin", "second"));
    std::string back;
    ASSERT_TRUE(pf::fs::ReadFile(dir / "f.bin", back));
    EXPECT_EQ(back, "second");
    std::size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "no temporary file left behind";
    auto missing = pf::fs::ReadFile(dir / "none.bin", back);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("none.bin"), std::string::npos);
    std::filesystem::path moved;
    ASSERT_TRUE(pf::fs::MoveAside(dir / "f.bin", ".old", &moved));
    EXPECT_EQ(moved.filename(), "f.bin.old");
    std::filesystem::remove_all(dir.parent_path());
}

}  // namespace

namespace {

TEST(PlatformSettings, ReadsTheKnownKeysAndNamesTheFaultOfABrokenFile) {
    auto dir = std::filesystem::temp_directory_path() / ("quiz-settings-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(pf::fs::WriteFileAtomic(dir / "settings.json",
                                        "{\"packageId\": \"net.example.quiz\", \"gameTitle\": \"Quiz\",\n"
                                        " \"unknown\": [1, 2], \"PackageId\": \"ignored\"}"));
    pf::Settings s;
    std::string error;
    ASSERT_TRUE(pf::LoadSettings(dir / "settings.json", s, &error)) << error;
    EXPECT_EQ(s.packageId, "net.example.quiz");
    EXPECT_EQ(s.gameTitle, "Quiz");
    EXPECT_EQ(s.contactAddress, "");
    ASSERT_TRUE(pf::fs::WriteFileAtomic(dir / "settings.json", "{\n  \"gameTitle\": 5\n}"));
    EXPECT_FALSE(pf::LoadSettings(dir / "settings.json", s, &error));
    EXPECT_NE(error.find("settings.json:2:16: "), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
