// The real audio device: SDL2_mixer, with MIDI rendered by FluidSynth from a General MIDI soundfont.
#pragma once

#include "media/stores.h"

#include <QByteArray>

#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace thwonk {

// Where Debian's soundfont packages put a General MIDI soundfont, in order of preference.
std::vector<std::string> debianSoundFonts();

// SDL_mixer's music volume for the tunes, chosen so that the loudest tune peaks just below full
// scale (measured by bench_tunes); at the full volume of 128 FluidSynth clips every tune.
constexpr int musicVolume = 50;

class SdlAudio final : public AudioDevice {
public:
    // Opens the sound device; without one, every later call throws MediaError. Tunes are rendered
    // with the first soundfont found among the given places; with none, starting a tune fails.
    explicit SdlAudio(const std::vector<std::string>& soundFontPlaces = debianSoundFonts());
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
    std::string soundFont_;
    Mix_Music* music_ = nullptr;
    QByteArray musicBytes_; // the checked file that music_ plays from
};

} // namespace thwonk
