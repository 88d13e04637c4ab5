// SDL2_mixer behind the AudioDevice interface, with the tunes rendered by FluidSynth.
#include "media/sdlaudio.h"

#include "media/midicheck.h"

#include <QFile>
#include <QFileInfo>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

namespace thwonk {

namespace {

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// The most of one core that rendering a tune may take, averaged over a second of music. The game's
// tunes take a few per cent; a tune that needs more would stutter and starve the game.
constexpr double renderShare = 0.5;

// FluidSynth's messages are the program's to route. Of the errors and warnings, the first since
// the last tune start reaches the error output; the rest are dropped, so that no tune can flood it.
// The judging of a tune file speaks through its verdict alone: its synthesiser has no soundfont
// and would only warn of missing instruments.
std::atomic<int> fluidMessages{0};
thread_local bool judging = false;

void routeFluidMessage(int level, const char* message, void*)
{
    if (!judging && level <= FLUID_WARN && fluidMessages.fetch_add(1, std::memory_order_relaxed) == 0)
        std::fprintf(stderr, "thwonk: FluidSynth: %s\n", message);
}

void routeFluidMessages()
{
    for (int level = 0; level < LAST_LOG_LEVEL; ++level)
        fluid_set_log_function(level, routeFluidMessage, nullptr);
}

double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace

std::vector<SoundFont> debianSoundFonts()
{
    // TimGM6mb, from timgm6mb-soundfont, which the game depends on: 6 MB, loaded once. It is
    // played even where Debian's default General MIDI font is another one (fluid-soundfont-gm
    // makes it a 148 MB font, which plays some tunes 7 dB louder and takes 140 MB more memory).
    // At this gain the loudest tune peaks 1.4 dB below full scale.
    return {{"/usr/share/sounds/sf2/TimGM6mb.sf2", 0.469f}};
}

// The synthesiser with its soundfont, loaded once, and the tune it plays. The audio thread reads
// and renders it inside SDL_mixer's music hook; the program's thread changes it only while the
// hook is taken away, which SDL_mixer does under its audio lock.
struct SdlAudio::Music {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    std::string soundFont;
    // Why there is no synthesiser, when there is none.
    std::string unavailable = "no General MIDI soundfont was found. Debian's package timgm6mb-soundfont provides one.";
    int rate = 44100;
    int channels = 2;
    std::vector<float> left, right;
    std::string tune;

    // The audio thread's own: whether the tune plays on, and what rendering it has cost.
    std::atomic<bool> playing{false};
    double renderSeconds = 0;
    double musicSeconds = 0;

    ~Music()
    {
        if (player)
            delete_fluid_player(player);
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }

    // Stops the tune for good from inside the audio thread, saying why on one line.
    void giveUp(const char* why)
    {
        playing.store(false, std::memory_order_relaxed);
        fluid_player_stop(player);
        fluid_synth_all_sounds_off(synth, -1);
        std::fprintf(stderr, "thwonk: the tune %s stopped: %s\n", tune.c_str(), why);
    }

    void render(Sint16* out, int frames)
    {
        const double began = threadSeconds();
        for (int done = 0; done < frames;) {
            const int n = std::min<int>(frames - done, static_cast<int>(left.size()));
            fluid_synth_write_float(synth, n, left.data(), 0, 1, right.data(), 0, 1);
            for (int i = 0; i < n; ++i) {
                const float l = std::clamp(left[i] * 32768.0f, -32768.0f, 32767.0f);
                const float r = std::clamp(right[i] * 32768.0f, -32768.0f, 32767.0f);
                Sint16* frame = out + (done + i) * channels;
                if (channels == 1) {
                    frame[0] = static_cast<Sint16>(std::lrint((l + r) / 2));
                } else {
                    frame[0] = static_cast<Sint16>(std::lrint(l));
                    frame[1] = static_cast<Sint16>(std::lrint(r));
                }
            }
            done += n;
        }
        // The player loops by itself; it stops only when it fails to read the tune again.
        if (fluid_player_get_status(player) != FLUID_PLAYER_PLAYING)
            return giveUp("FluidSynth could not play it on");
        renderSeconds += threadSeconds() - began;
        musicSeconds += double(frames) / rate;
        if (musicSeconds >= 1.0) {
            if (renderSeconds > renderShare * musicSeconds)
                return giveUp("it is too dense to play in time");
            renderSeconds = musicSeconds = 0;
        }
    }
};

namespace {

void mixMusic(void* data, Uint8* stream, int length)
{
    auto& music = *static_cast<SdlAudio::Music*>(data);
    std::memset(stream, 0, static_cast<std::size_t>(length));
    if (music.playing.load(std::memory_order_relaxed))
        music.render(reinterpret_cast<Sint16*>(stream), length / (2 * music.channels));
}

} // namespace

SdlAudio::SdlAudio(const std::vector<SoundFont>& soundFonts) : music_(std::make_unique<Music>())
{
    // Opening the device, decoding the start sound and loading the soundfont take from a few tens
    // to hundreds of milliseconds (SDL's probing of drivers and its D-Bus lookup, 6 MB of samples);
    // none of it needs the window system, and the start-up window need not wait for any of it.
    routeFluidMessages();
    opening_ = std::thread([this, soundFonts] {
        const bool subsystemUp = openDevice();
        deviceOpened_.set_value();
        if (open_)
            loadSoundFont(soundFonts);
        else if (subsystemUp)
            SDL_QuitSubSystem(SDL_INIT_AUDIO); // a tenth of a second with ALSA: kept off the verdict's path
        // SDL keeps its error text per thread and frees it by itself only in threads it made.
        SDL_TLSCleanup();
    });
}

// Returns whether SDL's audio subsystem came up, device or not.
bool SdlAudio::openDevice()
{
    // SDL would otherwise take SIGINT and SIGTERM for its own event queue, which nothing reads,
    // and the program could no longer be stopped by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        openError_ = sdlError("No sound device");
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
        openError_ = sdlError("No sound device");
        return true;
    }
    open_ = true;
    // Decoded now, so that the start sound starts at once; a failure is met again when played.
    try {
        chunk(Clip::start);
    } catch (const MediaError&) {
    }
    return true;
}

void SdlAudio::loadSoundFont(const std::vector<SoundFont>& soundFonts)
{
    Uint16 format = 0;
    Mix_QuerySpec(&music_->rate, &format, &music_->channels);
    if (format != AUDIO_S16SYS || music_->channels < 1) {
        music_->unavailable = "the sound device does not take 16-bit samples.";
        return;
    }
    for (const SoundFont& font : soundFonts) {
        if (!QFileInfo(QString::fromStdString(font.path)).isFile())
            continue;
        Music candidate;
        candidate.settings = new_fluid_settings();
        if (!candidate.settings)
            break;
        fluid_settings_setnum(candidate.settings, "synth.sample-rate", music_->rate);
        fluid_settings_setnum(candidate.settings, "synth.gain", font.gain);
        candidate.synth = new_fluid_synth(candidate.settings);
        if (!candidate.synth || fluid_synth_sfload(candidate.synth, font.path.c_str(), 1) == FLUID_FAILED) {
            music_->unavailable = "FluidSynth cannot load the soundfont " + font.path + ".";
            continue;
        }
        std::swap(music_->settings, candidate.settings);
        std::swap(music_->synth, candidate.synth);
        music_->soundFont = font.path;
        break;
    }
    music_->left.resize(1024);
    music_->right.resize(1024);
    Mix_HookMusic(mixMusic, music_.get());
}

void SdlAudio::awaitOpening() const
{
    if (opening_.joinable())
        opening_.join();
}

bool SdlAudio::open() const
{
    awaitDevice();
    return open_;
}

SdlAudio::~SdlAudio()
{
    awaitOpening();
    if (!open_)
        return;
    stopMusic();
    Mix_HookMusic(nullptr, nullptr);
    Mix_HaltChannel(-1);
    if (start_)
        Mix_FreeChunk(start_);
    if (exit_)
        Mix_FreeChunk(exit_);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::requireOpen() const
{
    awaitDevice();
    if (!open_)
        throw MediaError(openError_);
}

const std::string& SdlAudio::soundFont() const
{
    awaitOpening();
    return music_->soundFont;
}

Mix_Chunk* SdlAudio::chunk(Clip clip)
{
    Mix_Chunk*& slot = clip == Clip::start ? start_ : exit_;
    if (slot)
        return slot;
    const QString name = clip == Clip::start ? QStringLiteral(":/sounds/start.wav") : QStringLiteral(":/sounds/exit.wav");
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw MediaError("The sound " + name.toStdString() + " is missing from the program.");
    const QByteArray bytes = file.readAll();
    slot = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size())), 1);
    if (!slot)
        throw MediaError(sdlError("Cannot decode a sound"));
    return slot;
}

void SdlAudio::playClip(Clip clip)
{
    requireOpen();
    if (Mix_PlayChannel(-1, chunk(clip), 0) < 0)
        throw MediaError(sdlError("Cannot play a sound"));
}

void SdlAudio::startMusic(const QString& path)
{
    requireOpen();
    awaitOpening();
    stopMusic();
    fluidMessages.store(0, std::memory_order_relaxed);
    const std::string cannot = "Cannot play the tune " + path.toStdString() + ": ";
    if (!music_->synth)
        throw MediaError(cannot + music_->unavailable);
    // Only a plain file: a pipe or a device could block the reading, or never end.
    if (const QFileInfo info(path); info.exists() && !info.isFile())
        throw MediaError(cannot + "it is not a plain file.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw MediaError(cannot + "the file cannot be opened (" + file.errorString().toStdString() + ").");
    const QByteArray bytes = file.read(static_cast<qint64>(maxTuneBytes) + 1);
    if (file.error() != QFileDevice::NoError)
        throw MediaError(cannot + "the file cannot be read (" + file.errorString().toStdString() + ").");
    const std::string_view tune(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    judging = true;
    const std::string fault = midiFault(tune, music_->rate);
    judging = false;
    if (!fault.empty())
        throw MediaError(cannot + fault + ".");

    // The same bytes go to the player, which copies them; the audio thread is kept out meanwhile.
    Mix_HookMusic(nullptr, nullptr);
    Music& music = *music_;
    music.player = new_fluid_player(music.synth);
    const bool started = music.player && fluid_player_add_mem(music.player, tune.data(), tune.size()) == FLUID_OK &&
                         fluid_player_set_loop(music.player, -1) == FLUID_OK &&
                         fluid_player_play(music.player) == FLUID_OK;
    if (started) {
        music.tune = path.toStdString();
        music.renderSeconds = music.musicSeconds = 0;
        music.playing.store(true, std::memory_order_relaxed);
    } else if (music.player) {
        delete_fluid_player(std::exchange(music.player, nullptr));
    }
    Mix_HookMusic(mixMusic, music_.get());
    if (!started)
        throw MediaError(cannot + "FluidSynth cannot start it.");
}

void SdlAudio::stopMusic()
{
    // Only startMusic makes a player, once the opening has ended: without one nothing else is read.
    if (!music_->player)
        return;
    Mix_HookMusic(nullptr, nullptr);
    Music& music = *music_;
    music.playing.store(false, std::memory_order_relaxed);
    fluid_player_stop(music.player);
    delete_fluid_player(std::exchange(music.player, nullptr));
    // Silences what still rings and resets the channels' instruments for the next tune.
    fluid_synth_system_reset(music.synth);
    Mix_HookMusic(mixMusic, music_.get());
}

bool SdlAudio::musicPlaying() const { return music_->player && music_->playing.load(std::memory_order_relaxed); }

} // namespace thwonk
