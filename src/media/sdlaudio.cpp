// SDL2_mixer behind the AudioDevice interface.
#include "media/sdlaudio.h"

#include <QFile>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

namespace thwonk {

namespace {

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

} // namespace

std::string findSoundFont()
{
    for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
                             "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        if (std::FILE* f = std::fopen(path, "rb")) {
            std::fclose(f);
            return path;
        }
    }
    return {};
}

SdlAudio::SdlAudio()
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
    // Without a soundfont FluidSynth cannot render; the tunes then fail when started.
    const std::string font = findSoundFont();
    if (!font.empty())
        Mix_SetSoundFonts(font.c_str());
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
    const QByteArray local = QFile::encodeName(path);
    music_ = Mix_LoadMUS(local.constData());
    if (!music_)
        throw MediaError(sdlError(("Cannot open the tune " + path.toStdString()).c_str()));
    if (Mix_PlayMusic(music_, -1) != 0) {
        const std::string error = sdlError(("Cannot play the tune " + path.toStdString()).c_str());
        Mix_FreeMusic(music_);
        music_ = nullptr;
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
}

bool SdlAudio::musicPlaying() const { return open_ && music_ && Mix_PlayingMusic(); }

} // namespace thwonk
