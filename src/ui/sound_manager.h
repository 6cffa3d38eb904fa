#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/element.h"

namespace pf {
class Audio;
}

// A named sound effect: the name callers use and the file it is read from (relative to the data folder).
struct SoundClip {
    std::string name;
    std::string file;
};

// The one application-wide player of effects and music. Effects are asked for by name; the two switches
// are not stored and are on at every start.
class SoundManager : public pf::Component {
public:
    static SoundManager* Instance;

    std::vector<SoundClip> AudioClips;
    std::map<std::string, pf::Element*>
        audioPlayers;  // one player element per clip, built on the first frame
    bool soundsOn = true;
    bool musicOn = true;
    std::string musicFile;  // relative to the data folder; looped
    pf::Element* musicPlayer = nullptr;

    // Every effect of the game: data/sounds/<name>.ogg.
    static std::vector<SoundClip> DefaultClips();
    static constexpr const char* kDefaultMusic = "music/theme-loop.ogg";

    ~SoundManager() override;
    void Awake() override;
    void Start() override;

    // A name without a clip logs a warning and plays nothing.
    void Play(const std::string& clipName);
    void ToggleSound();
    bool IsSoundOn() const { return soundsOn; }
    void ToggleMusic();
    bool IsMusicOn() const { return musicOn; }
    void PlayMusic();
    void StopMusic();

    // Plays through the live instance if there is one (screens built without the long-lived objects, in
    // tests, stay silent).
    static void PlaySound(const std::string& clipName);

private:
    pf::Audio& AudioOut() const;
    void BuildPlayers();
};
