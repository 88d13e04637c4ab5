// SDL2_mixer behind the AudioDevice interface.
#include "media/sdlaudio.h"

#include "media/midicheck.h"

#include <QFile>
#include <QFileInfo>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

namespace thwonk {

namespace {

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

} // namespace

std::vector<std::string> debianSoundFonts()
{
    return {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
            "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
}

SdlAudio::SdlAudio(const std::vector<std::string>& soundFontPlaces)
{
    // SDL would otherwise take SIGINT and SIGTERM for its own event queue, which nothing reads,
    // and the program could no longer be stopped by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        openError_ = sdlError("No sound device");
        return;
    }
    Mix_Init(MIX_INIT_MID);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
        openError_ = sdlError("No sound device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Without a soundfont FluidSynth cannot render, and SDL_mixer would fall back to a Timidity
    // set-up that Debian does not have; the tunes then fail when started, saying what is missing.
    for (const std::string& place : soundFontPlaces) {
        if (std::FILE* f = std::fopen(place.c_str(), "rb")) {
            std::fclose(f);
            soundFont_ = place;
            break;
        }
    }
    if (!soundFont_.empty())
        Mix_SetSoundFonts(soundFont_.c_str());
    Mix_VolumeMusic(musicVolume);
    open_ = true;
}

SdlAudio::~SdlAudio()
{
    if (!open_)
        return;
    stopMusic();
    Mix_HaltChannel(-1);
    if (start_)
        Mix_FreeChunk(start_);
    if (exit_)
        Mix_FreeChunk(exit_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::requireOpen() const
{
    if (!open_)
        throw MediaError(openError_);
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
    // A stopped Mix_Music resumes mid-song when played again, so every start loads the file anew.
    stopMusic();
    const std::string tune = "Cannot play the tune " + path.toStdString();
    const std::string cannot = tune + ": ";
    if (soundFont_.empty())
        throw MediaError(cannot + "no General MIDI soundfont was found. Debian's package timgm6mb-soundfont "
                                  "provides one.");
    // SDL_mixer accepts any bytes here and fails only later, inside its audio thread, where a
    // looping tune that cannot play is restarted forever with the audio lock held. So the file is
    // read once and checked, and those very bytes are what SDL_mixer gets.
    // Only a plain file: a pipe or a device could block the reading, or never end.
    if (const QFileInfo info(path); info.exists() && !info.isFile())
        throw MediaError(cannot + "it is not a plain file.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw MediaError(cannot + "the file cannot be opened (" + file.errorString().toStdString() + ").");
    QByteArray bytes = file.read(static_cast<qint64>(maxTuneBytes) + 1);
    if (file.error() != QFileDevice::NoError)
        throw MediaError(cannot + "the file cannot be read (" + file.errorString().toStdString() + ").");
    if (const std::string fault = midiFault(std::string_view(bytes.constData(), bytes.size())); !fault.empty())
        throw MediaError(cannot + fault + ".");
    musicBytes_ = std::move(bytes);
    SDL_RWops* source = SDL_RWFromConstMem(musicBytes_.constData(), static_cast<int>(musicBytes_.size()));
    music_ = source ? Mix_LoadMUSType_RW(source, MUS_MID, 1) : nullptr;
    if (!music_) {
        musicBytes_.clear();
        throw MediaError(sdlError(tune.c_str()));
    }
    if (Mix_PlayMusic(music_, -1) != 0) {
        const std::string error = sdlError(tune.c_str());
        stopMusic();
        throw MediaError(error);
    }
}

void SdlAudio::stopMusic()
{
    if (!music_)
        return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicBytes_.clear();
}

bool SdlAudio::musicPlaying() const { return open_ && music_ && Mix_PlayingMusic(); }

} // namespace thwonk
