#include "ui/sound_button.h"

#include "platform/runtime.h"
#include "ui/sound_manager.h"

namespace {
void ShowSprites(pf::Element* on, pf::Element* off, bool soundOn) {
    if (on) on->SetShown(soundOn);
    if (off) off->SetShown(!soundOn);
}
}  // namespace

void SoundButton::Start() {
    ShowSprites(soundsOnSprite, soundsOffSprite, GetRuntime().GetAudio().MasterVolume() > 0);
}

void SoundButton::OnClick() {
    pf::Audio& audio = GetRuntime().GetAudio();
    if (audio.MasterVolume() > 0) {
        audio.SetMasterVolume(0);
        ShowSprites(soundsOnSprite, soundsOffSprite, false);
    } else {
        audio.SetMasterVolume(1);
        ShowSprites(soundsOnSprite, soundsOffSprite, true);
        SoundManager::PlaySound("menu-click");
    }
}
