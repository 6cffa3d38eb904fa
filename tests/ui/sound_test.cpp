/*
 * Checks the sound manager's two switches and the sound button against the audio state and the
 * traced sounds. Three levels are kept apart: the volume of the effect clips, the music volume and
 * the master output volume. The settings switches act on the first two and the button on the
 * third, so a test changes one and confirms that the others stay put.
 */
#include "interface_fixture.h"
#include "ui/sound_button.h"
#include "ui/sound_manager.h"

namespace {

class SoundTest : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        build = [this](pf::Scene& s) {
            pf::Element& e = s.Root().AddChild("SoundButton");
            on = &e.AddChild("On");
            off = &e.AddChild("Off");
            button = &e.AddComponent<SoundButton>();
            button->soundsOnSprite = on;
            button->soundsOffSprite = off;
        };
        Load();
    }
    pf::Audio& Audio() { return runtime->GetAudio(); }
    SoundButton* button = nullptr;
    pf::Element* on = nullptr;
    pf::Element* off = nullptr;
};

TEST_F(SoundTest, EveryNamedEffectHasAPlayerAndBothSwitchesStartOn) {
    SoundManager* sound = SoundManager::Instance;
    ASSERT_NE(sound, nullptr);
    // A name has to exist twice, as a player in the manager and as an .ogg file in the data
    // folder, so a new effect needs both.
    for (const char* name : {"menu-click", "question-show", "answer-correct", "answer-wrong", "click",
                             "click-remove", "answer-fill", "answer-unfill", "menu-locked", "level-unlocked",
                             "popup-items-received", "star1-received", "star2-received", "star3-received"}) {
        EXPECT_TRUE(sound->audioPlayers.count(name)) << name;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(QUIZ_DATA_DIR) / "sounds" /
                                            (std::string(name) + ".ogg")))
            << name;
    }
    EXPECT_TRUE(sound->IsSoundOn());
    EXPECT_TRUE(sound->IsMusicOn());
    EXPECT_EQ(Audio().MasterVolume(), 1.f);
    EXPECT_TRUE(Audio().IsMusicPlaying());
}

TEST_F(SoundTest, EffectsOffStillPlayAtVolumeZero) {
    SoundManager& sound = *SoundManager::Instance;
    sound.ToggleSound();
    EXPECT_FALSE(sound.IsSoundOn());
    // Switching effects off does not skip the call: the play is still traced, and silence comes
    // from the clip volume of 0.
    sound.Play("answer-correct");
    EXPECT_EQ(CountTrace("sound", "answer-correct"), 1);
    EXPECT_EQ(Audio().ClipVolume("answer-correct"), 0.f);
    sound.ToggleSound();
    EXPECT_EQ(Audio().ClipVolume("answer-correct"), 1.f);
    EXPECT_EQ(Audio().ClipVolume("menu-click"), 1.f);

    sound.ToggleMusic();
    EXPECT_EQ(Audio().MusicVolume(), 0.f);
    EXPECT_EQ(Audio().MasterVolume(), 1.f);  // the music switch leaves the output volume alone
    sound.ToggleMusic();
    EXPECT_EQ(Audio().MusicVolume(), 1.f);
}

TEST_F(SoundTest, UnknownNamesPlayNothing) {
    SoundManager::Instance->Play("no-such-sound");
    EXPECT_EQ(CountTrace("sound", "no-such-sound"), 0);
}

TEST_F(SoundTest, SoundButtonMutesEverythingThroughTheOutputVolume) {
    EXPECT_TRUE(on->IsShownSelf());
    EXPECT_FALSE(off->IsShownSelf());
    button->OnClick();
    EXPECT_EQ(Audio().MasterVolume(), 0.f);
    EXPECT_TRUE(off->IsShownSelf());
    EXPECT_FALSE(on->IsShownSelf());
    EXPECT_TRUE(SoundManager::Instance->IsSoundOn());  // the settings switches are separate
    EXPECT_EQ(Audio().ClipVolume("menu-click"), 1.f);
    // The muting click leaves no click trace, while the unmuting one below leaves the first, so
    // the count goes from 0 to 1.
    EXPECT_EQ(CountTrace("sound", "menu-click"), 0);
    button->OnClick();
    EXPECT_EQ(Audio().MasterVolume(), 1.f);
    EXPECT_TRUE(on->IsShownSelf());
    EXPECT_EQ(CountTrace("sound", "menu-click"), 1);
}

TEST_F(SoundTest, ALaterCopyRemovesItselfAndTheSwitchesSurviveLoads) {
    SoundManager* first = SoundManager::Instance;
    first->ToggleSound();
    // Takes effect at the next load. The new scene has no SoundButton, so button, on and off must
    // not be used after it.
    build = [](pf::Scene& s) { s.Root().AddChild("SoundManager").AddComponent<SoundManager>(); };
    runtime->LoadSceneNow("Test");
    // The extra manager gets a frame to remove itself; after that the search finds a single one,
    // the first, with its effects still switched off.
    Step(kFrame);
    EXPECT_EQ(SoundManager::Instance, first);
    EXPECT_FALSE(first->IsSoundOn());
    EXPECT_EQ(runtime->CurrentScene().Find<SoundManager>(), first);
    EXPECT_EQ(runtime->CurrentScene().FindAll<SoundManager>().size(), 1u);
}

}  // namespace
