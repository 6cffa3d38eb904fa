#include "backend/headless/headless_backend.h"

#include <system_error>

#include "platform/log.h"

namespace pf {

bool RecordingAudio::LoadClip(std::string name, const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (error) *error = "sound file " + file.string() + " is missing";
        return false;
    }
    clips_[std::move(name)] = 1;
    return true;
}

bool RecordingAudio::HasClip(std::string_view name) const { return clips_.find(name) != clips_.end(); }

void RecordingAudio::Play(std::string_view clip) {
    auto it = clips_.find(clip);
    if (it == clips_.end() && warned_.insert(std::string(clip)).second)
        LogWarning("sound \"" + std::string(clip) + "\" was never loaded");
    float v = it == clips_.end() ? 1.f : it->second;
    history_.push_back({std::string(clip), v * master_});
}

void RecordingAudio::Stop(std::string_view) {}

void RecordingAudio::SetClipVolume(std::string_view clip, float volume) {
    auto it = clips_.find(clip);
    if (it == clips_.end())
        clips_.emplace(std::string(clip), volume);
    else
        it->second = volume;
}

float RecordingAudio::ClipVolume(std::string_view clip) const {
    auto it = clips_.find(clip);
    return it == clips_.end() ? 1.f : it->second;
}

void RecordingAudio::SetMusic(const std::filesystem::path& file, bool) { music_ = file; }
void RecordingAudio::PlayMusic() { musicPlaying_ = true; }
void RecordingAudio::StopMusic() { musicPlaying_ = false; }

bool HeadlessBackend::SaveScreenshot(const std::filesystem::path& file, std::string* error) {
    if (error)
        *error = "screenshot " + file.string() + ": the headless back end draws nothing (build with SDL2)";
    return false;
}

}  // namespace pf
