#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/services.h"

namespace pf {

// Audio that plays nothing and remembers what it was asked (the runtime traces every Play).
class RecordingAudio : public Audio {
public:
    struct Played {
        std::string clip;
        float volume;  // clip volume x master volume at the time
    };
    bool LoadClip(std::string name, const std::filesystem::path& file, std::string* error) override;
    bool HasClip(std::string_view name) const override;
    void Play(std::string_view clip) override;
    void Stop(std::string_view clip) override;
    void SetClipVolume(std::string_view clip, float volume) override;
    float ClipVolume(std::string_view clip) const override;
    void SetMusic(const std::filesystem::path& file, bool loop) override;
    void PlayMusic() override;
    void StopMusic() override;
    bool IsMusicPlaying() const override { return musicPlaying_; }
    void SetMusicVolume(float volume) override { musicVolume_ = volume; }
    float MusicVolume() const override { return musicVolume_; }
    void SetMasterVolume(float volume) override { master_ = volume; }
    float MasterVolume() const override { return master_; }

    const std::vector<Played>& History() const { return history_; }
    void ClearHistory() { history_.clear(); }
    const std::filesystem::path& MusicFile() const { return music_; }

private:
    std::map<std::string, float, std::less<>> clips_;  // name -> volume
    std::vector<Played> history_;
    std::set<std::string> warned_;
    std::filesystem::path music_;
    bool musicPlaying_ = false;
    float musicVolume_ = 1;
    float master_ = 1;
};

// No window: a virtual clock in fixed 1/60 s frames, approximate text metrics, recorded audio. Rendering
// and screenshots are not available (screenshots need the SDL back end).
class HeadlessBackend : public Backend {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    bool CreateWindow(std::string*) override { return true; }
    void PumpEvents(Runtime&) override {}
    float FrameSeconds() override { return kFrameSeconds; }
    void Render(Runtime&) override {}
    void Present() override {}
    bool SaveScreenshot(const std::filesystem::path& file, std::string* error) override;
    Audio* GetAudio() override { return &audio_; }
    const TextMetrics* GetTextMetrics() override { return &metrics_; }

    RecordingAudio& Recorder() { return audio_; }

private:
    RecordingAudio audio_;
    ApproximateTextMetrics metrics_;
};

}  // namespace pf
