// The real audio device: SDL2_mixer plays the two sounds and carries the music, which the program
// renders itself with FluidSynth from a General MIDI soundfont.
#pragma once

#include "media/stores.h"

#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace thwonk {

// A General MIDI soundfont and the gain its tunes are played at. A font plays the same tune at its
// own level, so each one the program uses has a gain measured for it (bench_tunes): the loudest
// tune peaks just below full scale.
struct SoundFont {
    std::string path;
    float gain = 0;
};

// The soundfonts of Debian's packages that the program plays, in order of preference, each with
// its measured gain; the machine's default General MIDI font is not among them unless measured.
std::vector<SoundFont> debianSoundFonts();

class SdlAudio final : public AudioDevice {
public:
    // Opens the sound device; without one, every later call throws MediaError. Tunes are rendered
    // with the first of the given soundfonts that loads; with none, starting a tune fails.
    explicit SdlAudio(const std::vector<SoundFont>& soundFonts = debianSoundFonts());
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playClip(Clip clip) override;
    // Reads and judges the tune before it plays: a file that FluidSynth cannot play throws.
    void startMusic(const QString& path) override;
    void stopMusic() override;

    bool open() const { return open_; }
    // True while a tune plays; false once stopped, or once the synthesiser gave it up.
    bool musicPlaying() const;
    // The soundfont in use, or empty.
    const std::string& soundFont() const;

    struct Music;

private:
    void requireOpen() const;
    Mix_Chunk* chunk(Clip clip);

    bool open_ = false;
    std::string openError_;
    Mix_Chunk* start_ = nullptr;
    Mix_Chunk* exit_ = nullptr;
    std::unique_ptr<Music> music_;
};

} // namespace thwonk
