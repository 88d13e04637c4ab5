// The real audio device: SDL2_mixer, with MIDI rendered by FluidSynth from a General MIDI soundfont.
#pragma once

#include "media/stores.h"

#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace thwonk {

class SdlAudio final : public AudioDevice {
public:
    // Opens the sound device; without one, every later call throws MediaError.
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playClip(Clip clip) override;
    void startMusic(const QString& path) override;
    void stopMusic() override;

    bool open() const { return open_; }
    bool musicPlaying() const;

private:
    void requireOpen() const;
    Mix_Chunk* chunk(Clip clip);

    bool open_ = false;
    std::string openError_;
    Mix_Chunk* start_ = nullptr;
    Mix_Chunk* exit_ = nullptr;
    Mix_Music* music_ = nullptr;
};

// The first General MIDI soundfont found in Debian's usual places, or empty.
std::string findSoundFont();

} // namespace thwonk
