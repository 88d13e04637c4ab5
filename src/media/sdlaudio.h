// The real audio device: SDL2_mixer plays the two sounds and carries the music, which the program
// renders itself with FluidSynth from a General MIDI soundfont.
#pragma once

#include "media/stores.h"

#include <future>
#include <memory>
#include <string>
#include <thread>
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
    // The opening runs on a thread of its own and the constructor returns at once, so that the
    // start-up window shows meanwhile: a sound waits only for the device, a tune for the soundfont.
    explicit SdlAudio(const std::vector<SoundFont>& soundFonts = debianSoundFonts());
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playClip(Clip clip) override;
    // Reads and judges the tune before it plays: a file that FluidSynth cannot play throws.
    void startMusic(const QString& path) override;
    void stopMusic() override;

    bool open() const;
    // True while a tune plays; false once stopped, or once the synthesiser gave it up.
    bool musicPlaying() const;
    // The soundfont in use, or empty.
    const std::string& soundFont() const;

    struct Music;

private:
    bool openDevice();
    void loadSoundFont(const std::vector<SoundFont>& soundFonts);
    // Wait for the opening thread: until the device is open or known missing, or to its end.
    void awaitDevice() const { deviceKnown_.wait(); }
    void awaitOpening() const;
    void requireOpen() const;
    Mix_Chunk* chunk(Clip clip);

    bool open_ = false;
    std::string openError_;
    Mix_Chunk* start_ = nullptr;
    Mix_Chunk* exit_ = nullptr;
    std::unique_ptr<Music> music_;
    // Set by the opening thread once the fields above are final for the device (and the start
    // sound decoded); what music_ holds is final once the thread has ended.
    std::promise<void> deviceOpened_;
    std::shared_future<void> deviceKnown_ = deviceOpened_.get_future().share();
    mutable std::thread opening_;
};

} // namespace thwonk
