#include <fstream>

#include "game_level_player.h"

namespace {

class UnreadableProgress : public GameLevelPlayer {
protected:
    void StartOnMenu() {
        runtime = std::make_unique<pf::Runtime>(registry);
        runtime->SetAudio(backend.GetAudio());
        runtime->SetTextMetrics(backend.GetTextMetrics());
        runtime->GetTrace().SetSink([this](const std::string& line) { trace.push_back(line); });
        runtime->LoadSceneNow("MenuScene");
        driver = std::make_unique<pf::ScriptDriver>(*runtime, pf::ScriptDriver::Options{});
        Do("wait 1");
    }
};

TEST_F(UnreadableProgress, PlayerIsToldOnceAndTheOldFileIsKept) {
    std::filesystem::create_directories(saveDir);
    std::ofstream(saveDir / "userData.dat") << "not a progress record";
    StartOnMenu();

    Do("expect-shown Popup/PopupWindow");
    EXPECT_NE(driver->DumpText().find("could not be read"), std::string::npos) << driver->DumpText();
    Do("tap-text OK");
    Do("wait 0.5");

    // The damaged bytes are kept aside; a fresh, readable record took the file's place.
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(saveDir))
        if (entry.path().filename().string().rfind("userData.dat.unreadable-", 0) == 0) {
            std::ifstream in(entry.path());
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(bytes, "not a progress record");
            ++kept;
        }
    EXPECT_EQ(kept, 1);

    // Told once: the menu shown again after a level carries no second notice.
    Do("load MenuScene");
    Do("wait 1");
    EXPECT_EQ(driver->DumpText().find("could not be read"), std::string::npos);
}

}  // namespace
